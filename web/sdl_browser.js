// The browser's SDL 1.2 (emscripten's emulation, passed to the link with
// --js-library) where it differs from SDL 1.2 in ways the game relies on.
// Each entry replaces one function of the emulation; where the emulation's
// own still does the work, it is kept under the name
// twinfall_emulated_<function> and called from the replacement.
//
//   SDL_SetVideoMode  also notes the depth the game asked for: the emulation
//                     gives a 32-bit canvas whatever depth is asked for.
//   SDL_FillRect      reads the colour as a pixel of that depth (a 16-bit
//                     screen's pixel is RGB 565) and fills opaquely, as on a
//                     screen; the emulation reads every colour as RGBA, so
//                     the game's fills would come out transparent.
//   SDL_SetColorKey   makes the key colour's pixels transparent, compared in
//                     the image file's own channel depths; the emulation
//                     ignores colour keys. (The page's own images are WebP
//                     files that carry their key as transparency already,
//                     web/CMakeLists.txt: there nothing more matches.)
//   SDL_UpperBlit     refuses a null surface with -1 as SDL 1.2 does; the
//                     emulation throws.
//   SDL_Flip          holds the first picture (the title) a moment: the
//                     canvas shows only while the page runs, and start-up
//                     never gives the page a turn between the title and the
//                     first board. Every other flip does nothing here: the
//                     picture shows at the game's next delay or idle pause.
//   SDL_JoystickOpen  opens nothing: the page turns a gamepad's buttons into
//                     keys (web/gamepad.js); the emulation's joystick would
//                     hand the game the pad's own button numbers.
//   twinfall_wait_for_input (not SDL's: the browser's idle pause, called by
//                     platform/web/pause.cpp) sleeps until a key, the mouse
//                     or a finger does something in the page, or max_ms
//                     have passed.
//   SDL_Delay         sleeps as the emulation does, and reports the delay to
//                     Module.twinfallTrace when the page set one (tests and
//                     benchmarks read the game's pace from it).
(function() {
  var emulated = LibraryManager.library;
  var kept = {};
  ['SDL_SetVideoMode', 'SDL_FillRect', 'SDL_UpperBlit'].forEach(function(name) {
    kept['twinfall_emulated_' + name] = emulated[name];
    kept['twinfall_emulated_' + name + '__deps'] = (emulated[name + '__deps'] || []).slice();
  });
  mergeInto(LibraryManager.library, kept);

  mergeInto(LibraryManager.library, {
    $TwinfallScreen: {
      depth: 0,          // what the game asked SDL_SetVideoMode for
      flips: 0,
      // How long the first picture stays before start-up goes on.
      FIRST_PICTURE_MS: 1000,
      trace: function(what, value, start) {
        if (Module['twinfallTrace']) Module['twinfallTrace'](what, value, start, performance.now());
      },
    },

    SDL_SetVideoMode__deps: ['twinfall_emulated_SDL_SetVideoMode', '$TwinfallScreen'],
    SDL_SetVideoMode: function(width, height, depth, flags) {
      TwinfallScreen.depth = depth;
      return _twinfall_emulated_SDL_SetVideoMode(width, height, depth, flags);
    },

    SDL_FillRect__deps: ['twinfall_emulated_SDL_FillRect', '$TwinfallScreen', '$SDL'],
    SDL_FillRect: function(surf, rect, color) {
      if (surf === SDL.screen) {
        var r, g, b;
        if (TwinfallScreen.depth === 16) {
          // RGB 565, widened to 8 bits as SDL 1.2's SDL_GetRGB does.
          var r5 = (color >> 11) & 31, g6 = (color >> 5) & 63, b5 = color & 31;
          r = (r5 << 3) | (r5 >> 2);
          g = (g6 << 2) | (g6 >> 4);
          b = (b5 << 3) | (b5 >> 2);
        } else {
          r = color & 255;
          g = (color >> 8) & 255;
          b = (color >> 16) & 255;
        }
        color = (r | (g << 8) | (b << 16) | 0xff000000) >>> 0;
      }
      return _twinfall_emulated_SDL_FillRect(surf, rect, color);
    },

    // The bits of red, green and blue in a BMP file: the bit-field masks of
    // a 16- or 32-bit image, 5 each for a 16-bit one without them, 8 for
    // anything else.
    $twinfallBmpChannelBits__deps: ['$FS'],
    $twinfallBmpChannelBits: function(path) {
      var bits = [8, 8, 8];
      var bytes;
      try {
        bytes = FS.readFile(path);
      } catch (e) {
        return bits;
      }
      if (bytes.length < 66 || bytes[0] !== 0x42 || bytes[1] !== 0x4d) return bits;
      var word = function(at) { return bytes[at] | (bytes[at + 1] << 8); };
      var dword = function(at) { return (word(at) | (word(at + 2) << 16)) >>> 0; };
      var depth = word(28);
      var compression = dword(30);
      var ones = function(mask) { var n = 0; for (; mask; mask >>>= 1) n += mask & 1; return Math.min(n, 8); };
      if ((depth === 16 || depth === 32) && compression === 3) {
        bits = [ones(dword(54)), ones(dword(58)), ones(dword(62))];
      } else if (depth === 16) {
        bits = [5, 5, 5];
      }
      return bits;
    },

    SDL_SetColorKey__deps: ['$SDL', '$twinfallBmpChannelBits'],
    SDL_SetColorKey: function(surf, flag, key) {
      var data = SDL.surfaces[surf];
      if (!data || !(flag & 0x00020000 /* the emulation's SDL_SRCCOLORKEY */) || !data.ctx) return 0;
      var source = data.source || '';
      var bits = source.indexOf('load:') === 0 ? twinfallBmpChannelBits(source.substr(5)) : [8, 8, 8];
      var shift = [8 - bits[0], 8 - bits[1], 8 - bits[2]];
      var want = [(key & 255) >> shift[0], ((key >> 8) & 255) >> shift[1], ((key >> 16) & 255) >> shift[2]];
      var image = data.ctx.getImageData(0, 0, data.width, data.height);
      var p = image.data;
      for (var i = 0; i < p.length; i += 4) {
        if ((p[i] >> shift[0]) === want[0] && (p[i + 1] >> shift[1]) === want[1] &&
            (p[i + 2] >> shift[2]) === want[2]) {
          p[i + 3] = 0;
        }
      }
      data.ctx.putImageData(image, 0, 0);
      return 0;
    },

    SDL_UpperBlit__deps: ['twinfall_emulated_SDL_UpperBlit'],
    SDL_UpperBlit: function(src, srcrect, dst, dstrect) {
      if (!src || !dst) return -1;
      return _twinfall_emulated_SDL_UpperBlit(src, srcrect, dst, dstrect);
    },

    SDL_Flip__deps: ['$TwinfallScreen', '$Asyncify', '$SDL'],
    SDL_Flip: function(surf) {
      // (Asyncify calls an import that slept once more when the game goes
      // on; that call only ends the sleep.)
      if (Asyncify.state === Asyncify.State.Rewinding) return Asyncify.handleSleep(function() {});
      TwinfallScreen.trace('flip', 0, performance.now());
      if (surf !== SDL.screen || TwinfallScreen.flips++ > 0) return 0;
      return Asyncify.handleSleep(function(wakeUp) {
        setTimeout(function() { wakeUp(0); }, TwinfallScreen.FIRST_PICTURE_MS);
      });
    },

    SDL_JoystickOpen: function(index) {
      return 0;
    },

    twinfall_wait_for_input__deps: ['$Asyncify'],
    twinfall_wait_for_input: function(max_ms) {
      // What the page hands the game: keys (the on-screen buttons and a
      // gamepad's buttons come as keys too), the mouse, and touches, which
      // the emulation turns into mouse events.
      var events = ['keydown', 'keyup', 'mousedown', 'mouseup', 'mousemove', 'touchstart', 'touchmove', 'touchend'];
      return Asyncify.handleSleep(function(wakeUp) {
        var woken = false;
        var timer = setTimeout(wake, max_ms);
        function wake() {
          if (woken) return;
          woken = true;
          clearTimeout(timer);
          events.forEach(function(type) { document.removeEventListener(type, wake, true); });
          // The game goes on once the emulation has queued the event too.
          setTimeout(wakeUp, 0);
        }
        events.forEach(function(type) { document.addEventListener(type, wake, true); });
      });
    },

    SDL_Delay__deps: ['$TwinfallScreen', '$Asyncify'],
    SDL_Delay: function(ms) {
      var start = performance.now();
      return Asyncify.handleSleep(function(wakeUp) {
        setTimeout(function() {
          TwinfallScreen.trace('delay', ms, start);
          wakeUp();
        }, ms);
      });
    },
  });
})();
