// The game's side of the web page, run before the program starts (linked in with --pre-js):
// the program's command line from the page's address, the saved game on an IndexedDB-backed
// folder, sound after the first tap, and the end of the loading picture.
(function () {
  'use strict';
  var SAVES = '/saves';

  // The page's address picks options the way the command line does natively:
  // ?autoplay&level=3 runs `wobbleway --autoplay --level 3`. Only these are passed on, so a
  // link cannot point the game at other folders or files.
  var FLAGS = ['autoplay', 'autoplay-seek-hazards', 'autoplay-shop', 'autoplay-trace', 'debug', 'verbose'];
  var VALUES = ['level', 'seed', 'autoplay-runs', 'lang', 'fps', 'frames', 'fixed-dt', 'scene', 'open-screen',
                'compute'];
  var args = ['--data-dir', SAVES];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (FLAGS.indexOf(key) >= 0) {
      args.push('--' + key);
    } else if (VALUES.indexOf(key) >= 0) {
      args.push('--' + key, value);
    } else {
      console.warn('Wobbleway: the page option "' + key + '" is not one the game knows; ignored');
    }
  });
  Module['arguments'] = args;
  // Packed at the paths an installed game has: the content beside the program's bin folder.
  Module['thisProgram'] = '/bin/wobbleway';

  // The saves folder is read from IndexedDB before the program starts; a browser that refuses
  // (private mode, storage off) still plays, from a fresh profile that lasts until reload.
  Module['preRun'] = (Module['preRun'] || []).concat(function () {
    FS.mkdir(SAVES);
    FS.mount(IDBFS, {}, SAVES);
    addRunDependency('saves');
    FS.syncfs(true, function (error) {
      if (error) console.warn('Wobbleway: the saved game could not be read from this browser (' + error +
                              '); progress lasts until the page is closed');
      removeRunDependency('saves');
    });
  });

  // After each committed write (engine/backend/web/WebPage.cpp): one copy to IndexedDB at a
  // time, and one more when writes came in meanwhile.
  var flushing = false;
  var again = false;
  Module['wobFlushSaves'] = function flush() {
    if (flushing) {
      again = true;
      return;
    }
    flushing = true;
    FS.syncfs(false, function (error) {
      flushing = false;
      if (error) console.warn('Wobbleway: the game could not be saved in this browser (' + error + ')');
      if (again) {
        again = false;
        flush();
      }
    });
  };

  // Browsers keep sound off until the player touches the page. SDL resumes its audio on a key
  // or a press; a phone's tap only counts when the finger lifts, so resume then as well.
  function resumeSound() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (type) {
    window.addEventListener(type, resumeSound, true);
  });

  // The loading picture goes once the game has drawn (two animation frames after it starts).
  Module['postRun'] = (Module['postRun'] || []).concat(function () {
    window.requestAnimationFrame(function () {
      window.requestAnimationFrame(function () {
        if (Module['onGameFrame']) Module['onGameFrame']();
      });
    });
  });
})();
