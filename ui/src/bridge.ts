// The host injects `hostBridge` before any script of the page runs; every
// call to the host goes through invokeCommand.

export interface HostBridge {
  invoke(command: string, args: Record<string, unknown>, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    hostBridge?: HostBridge;
    lindraBeforeClose?: () => Promise<void>;
  }
}

export function invokeCommand<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
  options?: unknown,
): Promise<T> {
  const bridge = window.hostBridge;
  if (!bridge) {
    return Promise.reject("The host bridge is not available.");
  }
  return bridge.invoke(command, args, options) as Promise<T>;
}

/**
 * The host calls `window.lindraBeforeClose()` when the user closes the window and waits (for a
 * short while) for the promise it gives before the window goes; the page finishes its pending
 * saves in it. Gives a function that takes the handler away again.
 */
export function onWindowClose(handler: () => Promise<void>): () => void {
  window.lindraBeforeClose = handler;
  return () => {
    if (window.lindraBeforeClose === handler) delete window.lindraBeforeClose;
  };
}
