// The player's progress and records in the browser (passed to the link with
// --pre-js).
//
// The game reads and writes data/save.sav, records.txt, twinfall.ini and
// the expert set's progress/expert.txt
// relative to its working folder, /play, where the data package puts the
// images, the stages, data/save.sav.default and twinfall.ini. What is kept
// between visits lives in /save, a folder kept in the browser's IndexedDB
// (IDBFS). None of these files can be a link into /save: the game writes a
// new file beside the old one and renames it over it, which replaces a link
// rather than writing through it. So each file in play stays in /play, a
// copy of its kept one in /save put there before the game starts (a new
// visitor's save made from data/save.sav.default), and each time the game
// renames a new one into place its bytes go to /save, whose closing sends
// them to IndexedDB.
//
// The settings, twinfall.ini, are kept once the game has rewritten them
// (the menu's settings; the key help, shown once): the kept file replaces
// the page's before the game starts, and a setting the page has that the
// kept file does not mention, even in a comment (a switch added since), is
// added at its end, as the desktop's launcher adds it.
var TWINFALL_PLAY_DIR = '/play';
var TWINFALL_SAVE_DIR = '/save';
// Each kept file: its name in /play, its name in /save.
var TWINFALL_KEPT = [['data/save.sav', 'save.sav'], ['records.txt', 'records.txt'], ['twinfall.ini', 'twinfall.ini'],
                     ['progress/expert.txt', 'progress-expert.txt']];

// The kept settings with the page's settings they do not mention added.
function twinfallSettings(kept, page) {
  var text = kept;
  page.split('\n').forEach(function(line) {
    var key = /^\s*([a-z_]+)\s*=/.exec(line);
    if (!key || new RegExp('^[ \\t#]*' + key[1] + '[ \\t]*=', 'm').test(kept)) return;
    if (text !== '' && text[text.length - 1] !== '\n') text += '\n';
    text += line.trim() + '\n';
  });
  return text;
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.mkdir(TWINFALL_SAVE_DIR);
  FS.mount(IDBFS, {}, TWINFALL_SAVE_DIR);
  addRunDependency('twinfall-save');
  FS.syncfs(true, function(error) {
    if (error) err('Twinfall: progress cannot be read from this browser (' + error + '); it is kept until the page closes');
    removeRunDependency('twinfall-save');
  });
  // Runs when the data package and the save are both there.
  addOnPreMain(function() {
    var save = TWINFALL_SAVE_DIR + '/save.sav';
    if (!FS.analyzePath(save).exists) {
      FS.writeFile(save, FS.readFile(TWINFALL_PLAY_DIR + '/data/save.sav.default'));
      FS.syncfs(false, function() {});
    }
    var kept = TWINFALL_KEPT.map(function(names) {
      return {play: TWINFALL_PLAY_DIR + '/' + names[0], save: TWINFALL_SAVE_DIR + '/' + names[1]};
    });
    kept.forEach(function(file) {
      if (!FS.analyzePath(file.save).exists) return;
      var folder = file.play.slice(0, file.play.lastIndexOf('/'));
      if (!FS.analyzePath(folder).exists) FS.mkdirTree(folder);
      if (file.save === TWINFALL_SAVE_DIR + '/twinfall.ini' && FS.analyzePath(file.play).exists)
        FS.writeFile(file.play, twinfallSettings(FS.readFile(file.save, { encoding: 'utf8' }),
                                                 FS.readFile(file.play, { encoding: 'utf8' })));
      else
        FS.writeFile(file.play, FS.readFile(file.save));
    });
    FS.chdir(TWINFALL_PLAY_DIR);

    // A kept file renamed into place: its bytes are kept. (The game's
    // rename has happened either way: a copy that fails is only reported.)
    var rename = FS.rename;
    FS.rename = function(from, to) {
      rename(from, to);
      var node = FS.lookupPath(to).node;
      kept.forEach(function(file) {
        var now = FS.analyzePath(file.play).object;
        if (!now || now !== node) return;
        try {
          FS.writeFile(file.save, FS.readFile(file.play));
        } catch (error) {
          err('Twinfall: ' + file.play + ' cannot be kept in this browser (' + error + ')');
        }
      });
    };

    // A kept file written: then it goes to IndexedDB.
    var close = FS.close;
    FS.close = function(stream) {
      var wrote = (stream.flags & 3 /* O_ACCMODE */) !== 0 /* O_RDONLY */ &&
                  stream.path && stream.path.indexOf(TWINFALL_SAVE_DIR + '/') === 0;
      close(stream);
      if (!wrote) return;
      var path = stream.path;
      FS.syncfs(false, function(error) {
        if (error) err('Twinfall: progress cannot be kept in this browser (' + error + ')');
        if (Module['onProgressStored']) Module['onProgressStored'](error, path);
      });
    };
  });
});
