// The host injects `hostBridge` before any script of the page runs; every
// call to the host goes through invokeCommand (host.ts names the commands).

/** Calls a host command; rejects with the host's error text. */
export type Invoke = (
  command: string,
  args?: Record<string, unknown>,
  options?: unknown,
) => Promise<unknown>;

export interface HostBridge {
  invoke: Invoke;
}

declare global {
  interface Window {
    hostBridge?: HostBridge;
    lindraBeforeClose?: (options?: BeforeCloseOptions) => Promise<void>;
  }
}

export const invokeCommand: Invoke = (command, args = {}, options) => {
  const bridge = window.hostBridge;
  if (!bridge) {
    return Promise.reject("The host bridge is not available.");
  }
  return bridge.invoke(command, args, options);
};

// Keys typed just before the close may still be on their way to the page when the host asks it
// to finish. A host that has waited for them itself says so (`keysTaken`); otherwise the page takes
// in what is still coming, however long that lasts, until no key or input event has come for a
// moment. The host bounds the wait: it watches the keys the page takes in (`hostBridge.keysTaken`)
// and lets the window go once none has come for a while.
const INPUT_QUIET_MS = 150;
let lastInputAt = -Infinity;
let watchingInput = false;

function watchInput() {
  if (watchingInput) return;
  watchingInput = true;
  const note = () => (lastInputAt = performance.now());
  for (const type of ["keydown", "keyup", "input"]) window.addEventListener(type, note, true);
}

async function inputSettled() {
  for (;;) {
    const quietFor = performance.now() - lastInputAt;
    if (quietFor >= INPUT_QUIET_MS) return;
    await new Promise((resolve) => setTimeout(resolve, INPUT_QUIET_MS - quietFor));
  }
}

/** What the host tells the page as it closes the window. */
export interface BeforeCloseOptions {
  /** The page has taken in every key typed before the close. */
  keysTaken?: boolean;
}

/**
 * The host calls `window.lindraBeforeClose()` when the user closes the window and waits (for a
 * short while) for the promise it gives before the window goes; the page finishes its pending
 * saves in it, once the last keys typed have arrived. Gives a function that takes the handler
 * away again.
 */
export function onWindowClose(handler: () => Promise<void>): () => void {
  watchInput();
  const beforeClose = async (options?: BeforeCloseOptions) => {
    if (options?.keysTaken !== true) await inputSettled();
    await handler();
  };
  window.lindraBeforeClose = beforeClose;
  return () => {
    if (window.lindraBeforeClose === beforeClose) delete window.lindraBeforeClose;
  };
}
