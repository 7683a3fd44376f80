// A gamepad in the page (the browser's Gamepad API): each button of a
// standard-layout pad becomes a key of the keyboard, pressed and released
// with it (twinfallKey, index.html), so the game takes it exactly like that
// key (and the game's own key mapping stays the only one). The emulation's
// own joystick is not used: it would hand the game the pad's button numbers,
// which are not the handheld's (web/sdl_browser.js keeps it closed).
(function() {
  // Standard layout: 0 bottom face button, 1 right, 2 left, 3 top, 4 and 5 the
  // shoulder buttons, 6 and 7 the triggers, 8 select/back, 9 start, 12 to
  // 15 the direction pad. (Select/back was the page's restart before the
  // handheld's SELECT became undo; it stays restart here, and the triggers
  // undo and redo.)
  var KEYS = {
    0: ['Space', ' ', 32],        // grab
    1: ['KeyX', 'x', 88],         // release
    2: ['KeyN', 'n', 78],         // hint
    3: ['Tab', 'Tab', 9],         // panel
    4: ['PageUp', 'PageUp', 33],  // previous stage
    5: ['PageDown', 'PageDown', 34],  // next stage
    6: ['KeyU', 'u', 85],         // undo
    7: ['KeyY', 'y', 89],         // redo
    8: ['KeyR', 'r', 82],         // restart
    9: ['KeyH', 'h', 72],         // show me (START, as on the handheld)
    12: ['ArrowUp', 'ArrowUp', 38],
    13: ['ArrowDown', 'ArrowDown', 40],
    14: ['ArrowLeft', 'ArrowLeft', 37],
    15: ['ArrowRight', 'ArrowRight', 39],
  };
  var held = {};  // "pad index/button" -> pressed at the last look
  var looking = false;

  function look() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var any = false;
    for (var p = 0; p < pads.length; p++) {
      var pad = pads[p];
      if (!pad || pad.mapping !== 'standard') continue;
      any = true;
      for (var b in KEYS) {
        var pressed = !!(pad.buttons[b] && pad.buttons[b].pressed);
        var id = p + '/' + b;
        if (pressed !== !!held[id]) twinfallKey(pressed ? 'keydown' : 'keyup', KEYS[b]);
        held[id] = pressed;
      }
    }
    looking = any;
    if (any) requestAnimationFrame(look);
  }

  window.addEventListener('gamepadconnected', function() {
    if (!looking) {
      looking = true;
      requestAnimationFrame(look);
    }
  });
})();
