// The Printer IP field's check: what a printer can be reached at passes, anything else gets words.
import { describe, expect, test } from "vitest";
import { addressProblem } from "./address-rule";

describe("printer address check", () => {
  test.each([
    "192.168.1.50",
    " 10.0.0.7 ",
    "0.0.0.0",
    "printer",
    "ql-820.local",
    "ql820.office.example.",
    "my_printer",
    "fe80::1",
    "[2001:db8::5]",
    "::ffff:192.0.2.1",
  ])("%j can be used", (address) => {
    expect(addressProblem(address)).toBeUndefined();
  });

  test.each([
    ["", "Type the printer's address, such as 192.168.1.50 or its host name."],
    ["   ", "Type the printer's address, such as 192.168.1.50 or its host name."],
    [undefined, "Type the printer's address, such as 192.168.1.50 or its host name."],
    ["my printer", "An address has no spaces inside it."],
    [
      "999.1.1.1",
      "999.1.1.1 is not an IP address: four numbers from 0 to 255 with dots between, such as 192.168.1.50.",
    ],
    [
      "192.168.1",
      "192.168.1 is not an IP address: four numbers from 0 to 255 with dots between, such as 192.168.1.50.",
    ],
    [
      "1.2.3.04",
      "1.2.3.04 is not an IP address: four numbers from 0 to 255 with dots between, such as 192.168.1.50.",
    ],
    ["192.168.1.50:9100", "The port goes into Raw TCP port, not into the address."],
    ["printer!", "printer! is not a host name: use letters, digits, hyphens and dots."],
    ["-printer", "-printer is not a host name: use letters, digits, hyphens and dots."],
    ["a..b", "a..b is not a host name: use letters, digits, hyphens and dots."],
    [
      "x".repeat(64),
      `${"x".repeat(64)} is not a host name: use letters, digits, hyphens and dots.`,
    ],
  ])("%j is marked: %s", (address, problem) => {
    expect(addressProblem(address)).toBe(problem);
  });
});
