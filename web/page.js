// Twinfall's page (index.html): fits the picture to the screen, presses the
// game's keys for the on-screen buttons, shows the help this device needs,
// the stage line and the message when the game ends, and registers the
// service worker once the game has loaded. Module, which the game's scripts
// read, and twinfallKey (gamepad.js presses keys with it too) are its only
// globals.

// Presses or releases a key of the keyboard in the page, so the game takes
// it exactly like that key: the on-screen buttons and a gamepad use it
// (gamepad.js). `key`: [code, key, keyCode].
function twinfallKey(type, key) {
  var event = new KeyboardEvent(type, { code: key[0], key: key[1], bubbles: true, cancelable: true });
  // (the emulation reads the legacy keyCode, which an event made in the
  // page cannot set through its constructor)
  Object.defineProperty(event, 'keyCode', { get: function() { return key[2]; } });
  Object.defineProperty(event, 'which', { get: function() { return key[2]; } });
  document.dispatchEvent(event);
}

// (The page's own parts stay out of the global scope: window.status and
// window.screen are the browser's.)
var Module = (function() {
  var app = document.getElementById('app');
  var canvas = document.getElementById('canvas');
  var screen = document.getElementById('screen');
  var side = document.getElementById('side');
  var statusLine = document.getElementById('status');
  var end = document.getElementById('end');
  var coarse = matchMedia('(pointer: coarse)').matches;

  // Help for this device: the keys where there is a keyboard, a few
  // words on taps and swipes on a touch screen. A key typed on a touch
  // device shows the keys too.
  var keys = document.getElementById('keys');
  var touchHelp = document.getElementById('touch');
  keys.hidden = coarse;
  touchHelp.hidden = !coarse;
  window.addEventListener('keydown', function(event) {
    if (event.isTrusted && keys.hidden) {
      keys.hidden = false;
      touchHelp.hidden = true;
      fit();
    }
  }, true);

  // The picture fills the width in portrait and the height in landscape
  // (whatever the buttons and help leave). On a touch screen it is scaled
  // to fill, by a whole number of device pixels when that fills nearly as
  // much; elsewhere by the largest whole factor that fits. Either way the
  // pixels stay sharp (nearest neighbour, never blurred).
  function fit() {
    var land = window.innerWidth > window.innerHeight;
    app.className = land ? 'land' : '';
    var gap = 8;
    var width = land ? window.innerWidth - side.offsetWidth - 3 * gap : window.innerWidth;
    var height = land ? window.innerHeight - 2 * gap : window.innerHeight - side.offsetHeight - 3 * gap;
    var scale = Math.max(0.25, Math.min(width / 320, height / 240));
    var ratio = window.devicePixelRatio || 1;
    if (!coarse && scale >= 1) {
      scale = Math.floor(scale);
    } else {
      var whole = Math.floor(scale * ratio);
      if (whole >= 1 && whole / (scale * ratio) >= 0.9) scale = whole / ratio;
    }
    screen.style.width = 320 * scale + 'px';
    screen.style.height = 240 * scale + 'px';
    canvas.style.transform = 'scale(' + scale + ')';
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  fit();

  // The on-screen buttons: each holds its key down while it is pressed.
  var KEYS = { KeyU: ['KeyU', 'u', 85], KeyY: ['KeyY', 'y', 89], KeyR: ['KeyR', 'r', 82],
               KeyN: ['KeyN', 'n', 78], KeyH: ['KeyH', 'h', 72], Tab: ['Tab', 'Tab', 9] };
  Array.prototype.forEach.call(document.querySelectorAll('#buttons button'), function(button) {
    var key = KEYS[button.getAttribute('data-key')];
    var down = false;
    function release() {
      if (!down) return;
      down = false;
      button.classList.remove('down');
      twinfallKey('keyup', key);
    }
    button.addEventListener('pointerdown', function(event) {
      event.preventDefault();  // the canvas keeps the keyboard
      if (down) return;
      down = true;
      button.classList.add('down');
      button.setPointerCapture(event.pointerId);
      twinfallKey('keydown', key);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    // (a click that came without a pointer: a screen reader's)
    button.addEventListener('click', function(event) {
      if (event.detail !== 0 || down) return;
      twinfallKey('keydown', key);
      twinfallKey('keyup', key);
    });
  });
  // A right click on the picture is the game's (undo), not the browser's
  // menu.
  canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
  // The emulation makes one mouse press of a touch event, however many
  // fingers came down in it; the game takes a second press while one is
  // down for a two-finger undo. So each further finger that comes in the
  // same event presses too.
  canvas.addEventListener('touchstart', function(event) {
    for (var i = 1; i < event.changedTouches.length; i++) {
      var touch = event.changedTouches[i];
      canvas.dispatchEvent(new MouseEvent('mousedown', { button: 0, clientX: touch.clientX, clientY: touch.clientY }));
    }
  }, true);

  function showEnd(text) {
    document.getElementById('end-message').textContent = text;
    end.hidden = false;
    statusLine.textContent = '';
    document.getElementById('again').focus();
  }
  // Starting again is a fresh page: the game's progress is in IndexedDB.
  function again() { location.reload(); }
  document.getElementById('again').addEventListener('click', again);
  // Once the game has ended, Enter or Space start it again. (This listener
  // comes before the emulation's, which would swallow the keys.)
  window.addEventListener('keydown', function(event) {
    if (end.hidden) return;
    event.stopImmediatePropagation();
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      again();
    }
  }, true);

  // The game names the stage in play in its window title, which is the
  // page's title here; the status line under the canvas shows it too.
  var shownTitle = document.title;
  new MutationObserver(function() {
    if (document.title === shownTitle || !end.hidden) return;
    shownTitle = document.title;
    statusLine.textContent = shownTitle;
  }).observe(document.querySelector('title'), { childList: true, characterData: true, subtree: true });

  return {
    canvas: canvas,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    onRuntimeInitialized: function() {
      statusLine.textContent = '';
      canvas.focus();
      // Every file is loaded now: the service worker keeps them for the
      // next start, online or not.
      if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('sw.js').catch(function(error) {
          console.warn('Twinfall: no offline play in this browser (' + error + ')');
        });
      }
    },
    // The game ends through exit(1): Escape, or a file it cannot read.
    onExit: function() { showEnd('Twinfall has ended.'); },
    onAbort: function() { showEnd('Twinfall has stopped because of an error.'); },
  };
})();
