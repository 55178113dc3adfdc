/**
 * Resolves once the page has had its chance to paint what was changed before the call: after the
 * next animation frame has been rendered. Where frames do not run (a hidden window) it resolves
 * after `fallbackMs` instead, so an action never waits for the window to be shown.
 */
export function afterNextPaint(fallbackMs = 50): Promise<void> {
  return new Promise((resolve) => {
    let done = false;
    const finish = () => {
      if (done) return;
      done = true;
      clearTimeout(fallback);
      resolve();
    };
    const fallback = setTimeout(finish, fallbackMs);
    // A frame's callbacks run before its rendering; the task after them runs once it is painted.
    requestAnimationFrame(() => setTimeout(finish, 0));
  });
}
