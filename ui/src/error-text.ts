/**
 * The text shown for a failure, after the caller's own prefix: a text unchanged (the host's
 * commands and the bridge fail with text), an object's non-empty message, otherwise the value's
 * general text form.
 */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null && "message" in error) {
    const message = (error as { message: unknown }).message;
    if (typeof message === "string" && message !== "") return message;
  }
  try {
    return String(error);
  } catch {
    return Object.prototype.toString.call(error);
  }
}
