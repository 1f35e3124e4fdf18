// The page around the module: settings from the address, the canvas, keys, touch,
// full screen, the pointer, message boxes, the screen's wake lock, the offline copy,
// and what the page says when the demo ends.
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
    settings.push({ name: name, typed: name + (value ? '=' + value : ''), option: '--' + name + (value ? '=' + value : '') });
  });

  // A phone has no keys: touch is the demo's controls there, and the page says so.
  var touchScreen = navigator.maxTouchPoints > 0 || (window.matchMedia && matchMedia('(pointer: coarse)').matches);
  // Asked for reduced motion, the visitor is warned every time: no "don't show this again".
  var calm = !!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches);

  var canvas = $('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var errors = [];
  var ended = false;
  var paused = false;
  var pushInput = null;
  var held = 0;
  var release = null;

  window.quib = { state: 'loading', frame: 0, held: 0, firstFrameMs: 0, errors: errors, paused: false,
                  module: document.currentScript ? document.currentScript.src.replace(/.*\//, '') : '' };
  // Up to the last frame ?hold= names, the frames come as fast as the module makes
  // them, not at the browser's animation frames, and only the held ones are painted:
  // those are the tests' frames, and a browser that paints slowly (WebKit on two busy
  // cores: 9 frames a second) would make the wait for frame 2177 one of minutes. The
  // clock given jumps a second a frame, so that the emulated display has ticked for
  // each, and the animation frames' times go on from where it got to.
  var lastHold = Math.max.apply(null, [0].concat(holds));
  var clockAhead = 0;
  var hurried = 0;
  var hurryChannel = new MessageChannel();
  var hurryWake = null;
  hurryChannel.port1.onmessage = function () {
    var go = hurryWake;
    hurryWake = null;
    hurried = Math.max(hurried, performance.now()) + 1000;
    clockAhead = hurried - performance.now();
    go(hurried);
  };
  var hurry = function (wakeUp) {
    hurryWake = wakeUp;
    hurryChannel.port2.postMessage(0);
  };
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
  try { remembered = !calm && localStorage.getItem(NOTICE_READ) === '1'; } catch (e) { /* no storage: shown every time */ }
  $('calm').hidden = !calm;
  $('remember-label').hidden = calm;
  document.querySelectorAll('.touch-only').forEach(function (e) { e.hidden = !touchScreen; });
  var started = remembered;
  var firstFlip = null;
  window.quib.notice = !started;
  function startDemo() {
    if (started || ended) return;
    started = true;
    window.quib.notice = false;
    if ($('remember').checked && !calm) {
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

  // WebKit on a phone has no full screen for the page, and an older one only its
  // prefixed calls, which answer no promise: the switch is offered where it works.
  var root = document.documentElement;
  var requestFullscreen = root.requestFullscreen || root.webkitRequestFullscreen;
  var exitFullscreen = document.exitFullscreen || document.webkitExitFullscreen;
  document.body.classList.toggle('no-fullscreen', !requestFullscreen);
  function toggleFullscreen() {
    var asked = document.fullscreenElement || document.webkitFullscreenElement ?
      exitFullscreen && exitFullscreen.call(document) : requestFullscreen && requestFullscreen.call(root);
    if (asked && asked.catch) asked.catch(function () {});
  }
  $('fullscreen').addEventListener('click', function () { toggleFullscreen(); $('fullscreen').blur(); });
  $('again').addEventListener('click', function () { location.reload(); });

  // While the demo plays, no pinch or double tap zooms the page.
  var viewport = document.querySelector('meta[name=viewport]');
  var freeViewport = viewport.content;
  function playing(now) {
    document.body.classList.toggle('playing', now);
    viewport.content = now ? freeViewport + ', maximum-scale=1, user-scalable=no' : freeViewport;
    if (!now) hideTouchControls();
    keepAwake();
  }

  // The screen stays on while the demo plays, and only then: a pause, the end or a
  // hidden tab lets it go (a hidden tab loses the lock anyway, and asks again on its return).
  var wakeLock = null;
  var askingLock = false;
  function keepAwake() {
    var want = window.quib.state === 'running' && !ended && !paused && !document.hidden;
    if (want && !wakeLock && !askingLock && navigator.wakeLock) {
      askingLock = true;
      navigator.wakeLock.request('screen').then(function (lock) {
        askingLock = false;
        wakeLock = lock;
        lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
        keepAwake();  // what changed while it was asked for
      }, function () { askingLock = false; /* refused (battery saver, no permission): the screen may sleep */ });
    } else if (!want && wakeLock) {
      var lock = wakeLock;
      wakeLock = null;
      lock.release().catch(function () {});
    }
  }
  document.addEventListener('visibilitychange', keepAwake);

  // Touch: a tap is Pause, a two-finger tap F9, a long press (or the button that shows
  // on a touch for three seconds) the menu of what the keys do.
  function pressKey(code) {
    if (!pushInput) return;
    pushInput({ kind: 1, repeat: false, alt: false, ctrl: false, code: code, key: code });
    pushInput({ kind: 2, repeat: false, alt: false, ctrl: false, code: code, key: code });
  }
  var touchButtonTimer = null;
  function showTouchButton() {
    $('touch-button').hidden = false;
    clearTimeout(touchButtonTimer);
    touchButtonTimer = setTimeout(function () { if ($('touch-menu').hidden) $('touch-button').hidden = true; }, 3000);
  }
  function hideTouchControls() {
    clearTimeout(touchButtonTimer);
    $('touch-button').hidden = true;
    $('touch-menu').hidden = true;
  }
  function openTouchMenu() {
    $('menu-pause').textContent = paused ? 'Go on' : 'Pause';
    $('touch-menu').hidden = false;
    $('touch-button').hidden = false;
    clearTimeout(touchButtonTimer);
  }
  function closeTouchMenu() {
    $('touch-menu').hidden = true;
    if (document.body.classList.contains('playing')) showTouchButton();  // End has ended it
  }
  var MENU = { 'menu-fullscreen': toggleFullscreen, 'menu-scale': function () { pressKey('F9'); },
               'menu-pause': function () { pressKey('Pause'); },
               'menu-end': function () { if (pushInput) pushInput({ kind: 4 }); } };
  Object.keys(MENU).forEach(function (id) {
    $(id).addEventListener('click', function () { MENU[id](); closeTouchMenu(); });
  });
  $('touch-button').addEventListener('click', function () {
    if ($('touch-menu').hidden) openTouchMenu(); else closeTouchMenu();
  });
  var LONG_PRESS_MS = 600, TAP_SLOP = 12;
  var gesture = null;
  var onPicture = function (event) {
    return document.body.classList.contains('playing') && !$('box').open &&
      !$('touch-button').contains(event.target) && !$('touch-menu').contains(event.target);
  };
  document.addEventListener('touchstart', function (event) {
    if (!document.body.classList.contains('playing')) return;
    showTouchButton();
    if (!onPicture(event)) return;
    event.preventDefault();  // no scroll, zoom, or mouse events made up from the touch
    var touch = event.changedTouches[0];
    if (!gesture) {
      gesture = { fingers: 0, x: touch.clientX, y: touch.clientY, moved: false, long: false, timer: null };
      gesture.timer = setTimeout(function () { if (gesture) { gesture.long = true; openTouchMenu(); } }, LONG_PRESS_MS);
    }
    gesture.fingers = Math.max(gesture.fingers, event.touches.length);
  }, { passive: false });
  document.addEventListener('touchmove', function (event) {
    if (!gesture) return;
    event.preventDefault();
    var touch = event.changedTouches[0];
    if (Math.abs(touch.clientX - gesture.x) > TAP_SLOP || Math.abs(touch.clientY - gesture.y) > TAP_SLOP) {
      gesture.moved = true;
      clearTimeout(gesture.timer);
    }
  }, { passive: false });
  var endGesture = function (event) {
    if (!gesture || event.touches.length) return;
    var done = gesture;
    gesture = null;
    clearTimeout(done.timer);
    if (event.type !== 'touchend' || done.moved || done.long) return;
    if (!$('touch-menu').hidden) closeTouchMenu();
    else pressKey(done.fingers > 1 ? 'F9' : 'Pause');
  };
  document.addEventListener('touchend', endGesture);
  document.addEventListener('touchcancel', endGesture);

  var pointerTimer = null;
  document.addEventListener('mousemove', function () {
    document.body.classList.add('pointer-moved');
    clearTimeout(pointerTimer);
    pointerTimer = setTimeout(function () { document.body.classList.remove('pointer-moved'); }, 2500);
  });

  var page = {
    onInput: function (push) {
      pushInput = push;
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
        if (window.quib.frame < lastHold) { hurry(wakeUp); return; }
        requestAnimationFrame(function (time) {
          if (document.hidden) document.addEventListener('visibilitychange', ask, { once: true });
          else wakeUp(time + clockAhead);
        });
      };
      if (!started) { firstFlip = ask; window.quib.waitingToStart = true; }
      else if (held) release = ask;
      else ask();
    },
    draw: function (image, x, y, w, h, frame) {
      // Hurried frames are made but not painted: painting is most of a slow
      // browser's work, and only the held ones are looked at.
      if (frame >= lastHold || holds.indexOf(frame) >= 0) context.putImageData(image, 0, 0);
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
        playing(true);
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
    paused: function (now) {
      window.quib.paused = paused = now;
      $('menu-pause').textContent = paused ? 'Go on' : 'Pause';
      keepAwake();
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
    playing(false);
    if (code === 2 && window.quib.state === 'loading') {
      // The settings were refused before anything started: say which and why, in the
      // address's own terms.
      var line = errors.length ? errors[errors.length - 1] : 'quib: the settings were refused';
      $('reason').textContent = asTyped(line);
      window.quib.state = 'refused';
      say('refused');
      return;
    }
    window.quib.exitCode = code;
    // ?help and ?version print and end before the demo starts: what they said is
    // all the page shows, no notice of a demo that never ran.
    if (window.quib.state === 'loading' && printed.length) {
      if (touchScreen) {
        printed.push('', 'On a touch screen:', '  a tap          Pause', '  a two-finger tap  F9',
                     '  press and hold, or the \u2630 button: full screen, the scale, pause and end');
      }
      $('said').textContent = printed.join('\n');
      window.quib.state = 'ended';
      say('help');
      return;
    }
    window.quib.state = 'ended';
    say('ended');
    $('again').focus();
  };

  // A refusal names each setting as the address spells it: quib's "--scale=a--b" is
  // the address's "scale=a--b", its "unknown option ----" the address's "--". Only a
  // setting's own spelling loses its dashes, never a value's.
  function asTyped(line) {
    line = line.replace(/ \(quib --help lists the options\)$/, '').replace(/^quib: /, '');
    var spelled = [];
    settings.forEach(function (s) {
      spelled.push({ from: s.option, to: s.typed }, { from: '--' + s.name, to: s.name, whole: true },
                   { from: 'QUIB_' + s.name.toUpperCase().replace(/-/g, '_') + '=', to: s.name + '=' });
    });
    spelled.sort(function (a, b) { return b.from.length - a.from.length; });
    var out = '';
    for (var at = 0; at < line.length;) {
      var found = spelled.filter(function (s) {
        // "--name" alone only where the name ends, not inside a longer one.
        return line.startsWith(s.from, at) && (!s.whole || /^([ :=]|$)/.test(line.charAt(at + s.from.length)));
      })[0];
      if (found) {
        out += found.to;
        at += found.from.length;
      } else {
        out += line.charAt(at++);
      }
    }
    return out;
  }

  // The page's files are kept on the first visit (service-worker.js), so that it opens
  // without the network afterwards; a page opened from a file has no worker. Once it
  // has one, the browser looks for a new release at each visit by itself.
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol) && !navigator.serviceWorker.controller) {
    navigator.serviceWorker.register('service-worker.js').catch(function () { /* served without it: online only */ });
  }
})();
