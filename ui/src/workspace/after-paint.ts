/**
 * Resolves once the page has had its chance to paint what was changed before the call: after the
 * next animation frame has been rendered, or after `fallbackMs`, whichever comes first. Frames can
 * come late or not at all (a hidden window, a busy machine without a display of its own), and a
 * print must not wait for them: the wait costs at most the fallback.
 */
export function afterNextPaint(fallbackMs = 20): Promise<void> {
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
