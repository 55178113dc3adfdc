// The common system failures of a connection in plain words, with what to check. The host's text
// stays whole at the start (what users and scripts match on), the words follow it, and the
// system's own description comes last.

const CONNECT = /^(.*?)Could not connect to (\S*):(\d+): (.+)$/s;
const RESOLVE = /^(.*?)Could not resolve (\S*):(\d+)(?:: (.+)|\.)$/s;

const REFUSED = /refused|os error (111|10061)\)/i;
const UNREACHABLE = /timed out|unreachable|no route|os error (101|110|113|10051|10060|10065)\)/i;

/** A status text with plain words after a connection failure it carries; any other text as it is. */
export function explainFailure(text: string): string {
  const connect = CONNECT.exec(text);
  if (connect) {
    const [, before, host, port, system] = connect;
    const address = `${host}:${port}`;
    const start = `${before}Could not connect to ${address}`;
    if (REFUSED.test(system)) {
      return (
        `${start}: nothing answers at ${address}. Is the printer on, and is ${port} its raw ` +
        `port (9100 on a QL-820)? System: ${system}`
      );
    }
    if (UNREACHABLE.test(system)) {
      return (
        `${start}: ${host} cannot be reached from this computer. Check the address, and that ` +
        `the printer is on the same network. System: ${system}`
      );
    }
    return text;
  }
  const resolve = RESOLVE.exec(text);
  if (resolve) {
    const [, before, host, port, system] = resolve;
    const start = `${before}Could not resolve ${host}:${port}`;
    const words =
      host.trim() === ""
        ? "no printer address is set. Type it into Printer IP."
        : `no printer is named ${host.trim()} on this network. Check the name, or use its IP address.`;
    return system === undefined ? `${start}: ${words}` : `${start}: ${words} System: ${system}`;
  }
  return text;
}

const BATCH_FAILED = /^Batch print failed at label (\d+) of \d+ /;

/** The status text as shown: plain words after a link failure, and where a failed batch goes on. */
export function explainStatus(text: string): string {
  const explained = explainFailure(text);
  const failedAt = BATCH_FAILED.exec(text);
  return failedAt
    ? `${explained}${/[.?!]$/.test(explained) ? "" : "."} Resume from label ${failedAt[1]} is in the Batch section.`
    : explained;
}
