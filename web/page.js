// The page around the module: settings from the address, the canvas, keys, full
// screen, the pointer, message boxes, and what the page says when the demo ends.
(function () {
  'use strict';
  var $ = function (id) { return document.getElementById(id); };
  var params = new URLSearchParams(location.search);

  // Settings are the desktop's options, by the same names: ?scale=fit&frames=600 is
  // quib --scale=fit --frames=600, and ?help is --help. One parser reads them all.
  // For tests: ?hold=1,2,199 stops at those frames until quibRelease() is called;
  // ?module=plain is the page's own (index.html), the module without SIMD.
  var holds = (params.get('hold') || '').split(',').filter(Boolean).map(Number);
  var settings = [];
  params.forEach(function (value, name) {
    if (name === 'hold' || name === 'module') return;
    settings.push({ name: name, option: '--' + name + (value ? '=' + value : '') });
  });

  var canvas = $('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var errors = [];
  var ended = false;
  var held = 0;
  var release = null;

  window.quib = { state: 'loading', frame: 0, held: 0, firstFrameMs: 0, errors: errors,
                  module: document.currentScript ? document.currentScript.src.replace(/.*\//, '') : '' };
  window.quibRelease = function () {
    window.quib.held = held = 0;
    if (release) { var go = release; release = null; go(); }
  };

  function say(id) {
    ['warning', 'loading', 'help', 'ended', 'refused'].forEach(function (other) { $(other).hidden = other !== id; });
  }

  // The photosensitivity notice comes before the first frame: the demo waits at its
  // first flip until the visitor starts it (the button, or Enter or Space), unless
  // they asked, on this browser, not to be shown it again.
  var NOTICE_READ = 'quib.photosensitivity-notice-read';
  var remembered = false;
  try { remembered = localStorage.getItem(NOTICE_READ) === '1'; } catch (e) { /* no storage: shown every time */ }
  var started = remembered;
  var firstFlip = null;
  window.quib.notice = !started;
  function startDemo() {
    if (started || ended) return;
    started = true;
    window.quib.notice = false;
    if ($('remember').checked) {
      try { localStorage.setItem(NOTICE_READ, '1'); } catch (e) { /* kept for this visit only */ }
    }
    say('loading');
    if (firstFlip) { var go = firstFlip; firstFlip = null; go(); }
  }
  $('start').addEventListener('click', startDemo);
  if (started) {
    say('loading');
  } else {
    say('warning');
    $('start').focus();
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(function () {});
  }
  $('fullscreen').addEventListener('click', function () { toggleFullscreen(); $('fullscreen').blur(); });
  $('again').addEventListener('click', function () { location.reload(); });

  var pointerTimer = null;
  document.addEventListener('mousemove', function () {
    document.body.classList.add('pointer-moved');
    clearTimeout(pointerTimer);
    pointerTimer = setTimeout(function () { document.body.classList.remove('pointer-moved'); }, 2500);
  });

  var page = {
    onInput: function (push) {
      var key = function (event) {
        if ($('box').open || ended) return;
        if (!started) {
          // Only the notice's own keys, which start the demo; nothing reaches it yet.
          if (event.type === 'keydown' && (event.code === 'Enter' || event.code === 'NumpadEnter' || event.code === 'Space')) {
            event.preventDefault();
            startDemo();
          }
          return;
        }
        var enter = event.code === 'Enter' || event.code === 'NumpadEnter';
        if (event.code === 'F11' || (enter && event.altKey)) {
          // The page's own switch, as Alt+Enter is the window's: the demo never sees it.
          event.preventDefault();
          if (event.type === 'keydown' && !event.repeat) toggleFullscreen();
          return;
        }
        // The browser keeps its own shortcuts.
        if (!event.ctrlKey && !event.metaKey && event.code !== 'F5' && event.code !== 'F12') event.preventDefault();
        push({ kind: event.type === 'keydown' ? 1 : 2, repeat: event.repeat, alt: event.altKey, ctrl: event.ctrlKey,
               code: event.code, key: event.key });
      };
      window.addEventListener('keydown', key, true);
      window.addEventListener('keyup', key, true);
      var pointed = false;
      document.addEventListener('mousemove', function (event) {
        if (pointed || event.target === $('fullscreen')) return;
        pointed = true;
        requestAnimationFrame(function () { pointed = false; });
        push({ kind: 3, x: event.clientX * (window.devicePixelRatio || 1), y: event.clientY * (window.devicePixelRatio || 1) });
      });
    },
    open: function (width, height, title) {
      canvas.width = width;
      canvas.height = height;
      if (title) document.title = title;
    },
    close: function () {
      canvas.style.width = canvas.style.height = '0';
    },
    size: function () {
      var ratio = window.devicePixelRatio || 1;
      return [Math.round(document.documentElement.clientWidth * ratio), Math.round(document.documentElement.clientHeight * ratio)];
    },
    nextFrame: function (wakeUp) {
      // Firefox still runs a hidden tab's animation frames, once a second: the demo
      // waits there until the tab shows again, as it does in Chromium, which runs none.
      var ask = function () {
        requestAnimationFrame(function (time) {
          if (document.hidden) document.addEventListener('visibilitychange', ask, { once: true });
          else wakeUp(time);
        });
      };
      if (!started) { firstFlip = ask; window.quib.waitingToStart = true; }
      else if (held) release = ask;
      else ask();
    },
    draw: function (image, x, y, w, h, frame) {
      context.putImageData(image, 0, 0);
      var ratio = window.devicePixelRatio || 1;
      canvas.style.left = x / ratio + 'px';
      canvas.style.top = y / ratio + 'px';
      canvas.style.width = w / ratio + 'px';
      canvas.style.height = h / ratio + 'px';
      window.quib.frame = frame;
      if (frame === 1) {
        window.quib.state = 'running';
        window.quib.firstFrameMs = performance.now();
        say(null);
        console.log('quib: first frame ' + Math.round(performance.now()) + ' ms after the page began to load');
      }
      if (holds.indexOf(frame) >= 0) window.quib.held = held = frame;
    },
    messageBox: function (caption, text, done) {
      $('box-caption').textContent = caption;
      $('box-text').textContent = text;
      $('box').addEventListener('close', function () { done(); }, { once: true });
      $('box').showModal();
    },
    cursor: function (visible) {
      document.body.classList.toggle('hide-pointer', !visible);
    },
  };

  Module.page = page;
  Module.arguments = settings.map(function (s) { return s.option; });
  var printed = [];
  Module.print = function (line) { printed.push(line); console.log(line); };
  Module.printErr = function (line) { errors.push(line); console.warn(line); };
  Module.onExit = function (code) {
    ended = true;
    document.body.classList.remove('hide-pointer');
    if (code === 2 && window.quib.state === 'loading') {
      // The settings were refused before anything started: say which and why, in the
      // address's own terms.
      var line = errors.length ? errors[errors.length - 1] : 'quib: the settings were refused';
      settings.forEach(function (s) {
        line = line.split('QUIB_' + s.name.toUpperCase().replace(/-/g, '_') + '=').join(s.name + '=');
      });
      line = line.replace(/ \(quib --help lists the options\)$/, '').replace(/^quib: /, '').replace(/--/g, '');
      $('reason').textContent = line;
      window.quib.state = 'refused';
      say('refused');
      return;
    }
    window.quib.exitCode = code;
    // ?help and ?version print and end before the demo starts: what they said is
    // all the page shows, no notice of a demo that never ran.
    if (window.quib.state === 'loading' && printed.length) {
      $('said').textContent = printed.join('\n');
      window.quib.state = 'ended';
      say('help');
      return;
    }
    window.quib.state = 'ended';
    say('ended');
    $('again').focus();
  };
})();
