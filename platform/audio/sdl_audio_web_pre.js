// SDL 2.26's browser audio asks the compiler's runtime to resume a suspended audio context at the
// first key, click or touch; Debian's emscripten 3.1.6 predates that helper, so it is given here
// (browsers keep sound off until the player has touched the page).
function autoResumeAudioContext(ctx, elements) {
  if (!elements) elements = [document, document.getElementById('canvas')];
  ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function (event) {
    elements.forEach(function (element) {
      if (!element) return;
      element.addEventListener(event, function resume() {
        if (ctx.state === 'suspended') ctx.resume();
        element.removeEventListener(event, resume);
      });
    });
  });
}
