// Connection failures read in plain words; the host's text keeps its start and its system text.
import { describe, expect, test } from "vitest";
import { explainFailure } from "./failure-words";

describe("connection failures in plain words", () => {
  test.each([
    [
      "Connection failed: Could not connect to 192.0.2.7:9100: Connection refused (os error 111)",
      "Connection failed: Could not connect to 192.0.2.7:9100: nothing answers at 192.0.2.7:9100. Is the printer on, and is 9100 its raw port (9100 on a QL-820)? System: Connection refused (os error 111)",
    ],
    [
      "Print failed: Could not connect to 10.0.0.5:9200: No connection could be made because the target machine actively refused it. (os error 10061)",
      "Print failed: Could not connect to 10.0.0.5:9200: nothing answers at 10.0.0.5:9200. Is the printer on, and is 9200 its raw port (9100 on a QL-820)? System: No connection could be made because the target machine actively refused it. (os error 10061)",
    ],
    [
      "Connection failed: Could not connect to 192.0.2.9:9100: connection timed out",
      "Connection failed: Could not connect to 192.0.2.9:9100: 192.0.2.9 cannot be reached from this computer. Check the address, and that the printer is on the same network. System: connection timed out",
    ],
    [
      "Batch print failed at label 2 of 3 (1 sent): Could not connect to 192.0.2.9:9100: No route to host (os error 113)",
      "Batch print failed at label 2 of 3 (1 sent): Could not connect to 192.0.2.9:9100: 192.0.2.9 cannot be reached from this computer. Check the address, and that the printer is on the same network. System: No route to host (os error 113)",
    ],
    [
      "Connection failed: Could not resolve ql820.local:9100: Name or service not known",
      "Connection failed: Could not resolve ql820.local:9100: no printer is named ql820.local on this network. Check the name, or use its IP address. System: Name or service not known",
    ],
    [
      "Connection failed: Could not resolve :9100: Name or service not known",
      "Connection failed: Could not resolve :9100: no printer address is set. Type it into Printer IP. System: Name or service not known",
    ],
    [
      "Connection failed: Could not resolve printer:9100.",
      "Connection failed: Could not resolve printer:9100: no printer is named printer on this network. Check the name, or use its IP address.",
    ],
  ])("%s", (host, shown) => {
    expect(explainFailure(host)).toBe(shown);
    expect(shown.startsWith(host.replace(/: [^:]*$|\.$/, ""))).toBe(true);
  });

  test.each([
    "Connection OK: 192.0.2.7:9100",
    "Print failed: The label is too large to draw: 9000 x 9000 dots.",
    "Connection failed: Could not connect to 192.0.2.7:9100: Permission denied (os error 13)",
    "Print failed: Connected to 192.0.2.7:9100, but failed while sending print data: timed out",
  ])("%s stays as it is", (text) => {
    expect(explainFailure(text)).toBe(text);
  });
});
