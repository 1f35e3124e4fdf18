// The page's side of the web output (platform/video/web/page.h). Linked into the
// module's script; the page itself (web/index.html) gives it the canvas, the dialog
// and the shell through Module.page.
mergeInto(LibraryManager.library, {
  $QuibPage__postset: 'QuibPage.listen();',
  $QuibPage: {
    inputs: [],
    inputWaiter: null,
    frameWaiter: null,
    image: null,
    // A wait's wake-up, as the page may call it: the demo's exit, which the runtime
    // throws through whoever resumed the module, ends there, quietly; the page learns
    // of it from Module.onExit. Anything else thrown is a fault and goes on.
    guard: function (wakeUp) {
      return function (value) {
        try {
          wakeUp(value);
        } catch (e) {
          if (!(e instanceof ExitStatus)) throw e;
        }
      };
    },
    listen: function () {
      var push = function (event) {
        QuibPage.inputs.push(event);
        if (QuibPage.inputWaiter) QuibPage.inputWaiter();
      };
      Module.page.onInput(push);
    },
  },

  quib_page_open__deps: ['$QuibPage'],
  quib_page_open: function (width, height, title) {
    QuibPage.image = null;
    Module.page.open(width, height, UTF8ToString(title));
  },

  quib_page_title: function (title) {
    document.title = UTF8ToString(title);
  },

  quib_page_close: function () {
    Module.page.close();
  },

  quib_page_size: function (width, height) {
    var size = Module.page.size();
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
  },

  quib_page_screen_size: function (width, height) {
    var ratio = window.devicePixelRatio || 1;
    HEAP32[width >> 2] = Math.round(screen.width * ratio);
    HEAP32[height >> 2] = Math.round(screen.height * ratio);
  },

  quib_page_next_frame__deps: ['$QuibPage'],
  quib_page_next_frame: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.nextFrame(QuibPage.guard(wakeUp));
    });
  },

  quib_page_draw__deps: ['$QuibPage'],
  quib_page_draw: function (rgba, width, height, x, y, w, h, frameNumber) {
    var image = QuibPage.image;
    if (!image || image.width !== width || image.height !== height || image.data.buffer !== HEAPU8.buffer ||
        image.data.byteOffset !== rgba) {
      // A view of the module's own pixels: nothing is copied before the canvas takes them.
      image = QuibPage.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
    }
    Module.page.draw(image, x, y, w, h, frameNumber);
  },

  quib_page_take_input__deps: ['$QuibPage'],
  quib_page_take_input: function (out) {
    var event = QuibPage.inputs.shift();
    if (!event) return 0;
    HEAP32[out >> 2] = event.kind;
    HEAP32[(out + 4) >> 2] = event.repeat ? 1 : 0;
    HEAP32[(out + 8) >> 2] = event.alt ? 1 : 0;
    HEAP32[(out + 12) >> 2] = event.ctrl ? 1 : 0;
    HEAP32[(out + 16) >> 2] = event.x | 0;
    HEAP32[(out + 20) >> 2] = event.y | 0;
    stringToUTF8(event.code || '', out + 24, 32);
    stringToUTF8(event.key && event.key.length === 1 ? event.key : '', out + 56, 8);
    return 1;
  },

  quib_page_wait_input__deps: ['$QuibPage'],
  quib_page_wait_input: function (timeout) {
    // Input already waiting is looked at inside handleSleep, never before it: the call
    // is made again when the module resumes, and by then the input that woke it is
    // waiting; returning early there would leave Asyncify halfway through its resume.
    return Asyncify.handleSleep(function (wakeUp) {
      wakeUp = QuibPage.guard(wakeUp);
      if (QuibPage.inputs.length) {
        wakeUp();  // at once: nothing is suspended
        return;
      }
      var timer = null;
      var done = function () {
        QuibPage.inputWaiter = null;
        if (timer !== null) clearTimeout(timer);
        wakeUp();
      };
      QuibPage.inputWaiter = done;
      if (timeout >= 0) timer = setTimeout(done, timeout);
    });
  },

  quib_page_message_box__deps: ['$QuibPage'],
  quib_page_message_box: function (caption, text) {
    var shownCaption = UTF8ToString(caption);
    var shownText = UTF8ToString(text);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.messageBox(shownCaption, shownText, QuibPage.guard(wakeUp));
    });
  },

  quib_page_cursor: function (visible) {
    Module.page.cursor(!!visible);
  },

  quib_page_paused: function (paused) {
    Module.page.paused(!!paused);
  },
});
