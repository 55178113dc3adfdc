// The host injects `hostBridge` before any script of the page runs; every
// call to the host goes through invokeCommand.

export interface HostBridge {
  invoke(command: string, args: Record<string, unknown>, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    hostBridge?: HostBridge;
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
