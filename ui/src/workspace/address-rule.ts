// Whether the Printer IP field holds something a printer can be reached at: an IPv4 address, an
// IPv6 address or a host name. Spaces at the ends are fine (the host trims them when it connects).

const IPV4_LIKE = /^[\d.]+$/;
const IPV4_PART = /^(25[0-5]|2[0-4]\d|1\d\d|[1-9]?\d)$/;
const IPV6 = /^\[?[\da-f:.]*:[\da-f:.]*:[\da-f:.]*\]?$/i;
const HOST_LABEL = /^[a-z\d_]([a-z\d_-]*[a-z\d_])?$/i;

/** Why the address cannot be used, in plain words, or undefined when it can. */
export function addressProblem(address: unknown): string | undefined {
  const text = typeof address === "string" ? address.trim() : String(address ?? "").trim();
  if (text === "") return "Type the printer's address, such as 192.168.1.50 or its host name.";
  if (/\s/.test(text)) return "An address has no spaces inside it.";
  if (IPV6.test(text)) return undefined;
  if (/^[^:]+:\d*$/.test(text)) return "The port goes into Raw TCP port, not into the address.";
  if (IPV4_LIKE.test(text)) {
    const parts = text.split(".");
    return parts.length === 4 && parts.every((part) => IPV4_PART.test(part))
      ? undefined
      : `${text} is not an IP address: four numbers from 0 to 255 with dots between, such as 192.168.1.50.`;
  }
  const labels = (text.endsWith(".") ? text.slice(0, -1) : text).split(".");
  return text.length <= 253 && labels.every((label) => label.length <= 63 && HOST_LABEL.test(label))
    ? undefined
    : `${text} is not a host name: use letters, digits, hyphens and dots.`;
}
