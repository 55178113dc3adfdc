// The printer's status around the print actions, against a recording stand-in of the host: a print
// the printer cannot make is refused before print_label, an error after a label fails it, a batch
// stops where the printer stops, and an address without a status is asked once.
import { afterEach, describe, expect, test } from "vitest";
import type { PrinterStatus, StatusAnswer } from "../host";
import { communityProblem } from "./printer-status";
import {
  button,
  choose,
  click,
  control,
  fieldNote,
  mountWorkspace,
  RecordingBridge,
  root,
  setValue,
  settle,
  statusText,
  showSection,
  text,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

const ready: PrinterStatus = {
  available: true,
  model: "QL-820NWB",
  description: "Brother QL-820NWB",
  roll: { name: "62 mm continuous tape", kind: "continuous", widthMm: 62, lengthMm: 0 },
  media: ["CONTINUOUS_62_BLACK_RED"],
  note: "",
  errors: [],
  busy: [],
  phase: "waiting",
};
const fiftyLoaded: PrinterStatus = {
  ...ready,
  roll: { name: "50 mm continuous tape", kind: "continuous", widthMm: 50, lengthMm: 0 },
  media: ["CONTINUOUS_50"],
};
const printResult = {
  target: "127.0.0.1:9100",
  bytes: 56243,
  message: "Print data sent to 127.0.0.1:9100 (56243 bytes)",
};

/** A printer whose status answers are given in turn (the last one repeats). */
function printerSaying(...answers: StatusAnswer[]) {
  return new RecordingBridge({
    printer_status: (_args, call) => answers[Math.min(call, answers.length - 1)],
    print_label: () => printResult,
    test_connection: () => "Connection OK: 127.0.0.1:9100",
  });
}

async function mountAt(bridge: RecordingBridge) {
  await mountWorkspace(bridge);
  await setValue(control("Printer IP"), "127.0.0.1");
}

/** Waits until no action is running. */
async function idle() {
  for (let i = 0; i < 100 && button("Print Displayed").disabled; i += 1) await settle();
}

describe("before a print", () => {
  test("a wrong roll refuses the print before a byte is sent, and the loaded roll can be used", async () => {
    const bridge = printerSaying(fiftyLoaded);
    await mountAt(bridge);
    await click("Print Displayed");
    await idle();
    expect(statusText()).toBe(
      "Not printed: the printer has 50 mm continuous tape loaded; the label is set up for 62 mm black/red continuous tape.",
    );
    expect(bridge.callsOf("print_label")).toHaveLength(0);

    await click("Use the loaded roll");
    const media = control<HTMLSelectElement>("Media");
    expect(media.selectedOptions[0].textContent).toBe("50 mm continuous tape");
    expect(statusText()).toBe("Media set to 50 mm continuous tape, the loaded roll.");
    expect(() => button("Use the loaded roll")).toThrow();
    await click("Print Displayed");
    await idle();
    expect(bridge.callsOf("print_label")).toHaveLength(1);
    expect(statusText()).toBe(printResult.message);
  });

  test("rolls the status cannot tell apart are all offered, and the one picked is used", async () => {
    const sixtyTwoLoaded: PrinterStatus = {
      ...ready,
      media: ["CONTINUOUS_62_BLACK_RED", "CONTINUOUS_62", "CONTINUOUS_62_FILM"],
    };
    const bridge = printerSaying(sixtyTwoLoaded);
    await mountAt(bridge);
    const media = control<HTMLSelectElement>("Media");
    await choose(media, "50 mm continuous tape");
    await click("Print Displayed");
    await idle();
    expect(bridge.callsOf("print_label")).toHaveLength(0);
    const offered = root().querySelector<HTMLSelectElement>('select[aria-label="Loaded roll"]')!;
    expect([...offered.options].map((option) => option.textContent)).toEqual([
      "62 mm black/red continuous tape",
      "62 mm continuous (DK-22205)",
      "62 mm film (DK-22212)",
    ]);
    offered.value = "CONTINUOUS_62";
    offered.dispatchEvent(new Event("change", { bubbles: true }));
    await settle();
    await click("Use the loaded roll");
    expect(media.selectedOptions[0].textContent).toBe("62 mm continuous (DK-22205)");
    expect(root().querySelector('select[aria-label="Loaded roll"]')).toBeNull();
    await click("Print Displayed");
    await idle();
    expect(bridge.callsOf("print_label")).toHaveLength(1);
  });

  test("the printer's errors refuse the print in its words", async () => {
    const bridge = printerSaying({ ...ready, errors: ["cover open", "cutter jam"] });
    await mountAt(bridge);
    await click("Print Displayed");
    await idle();
    expect(statusText()).toBe("Not printed: the printer reports cover open, cutter jam.");
    expect(bridge.callsOf("print_label")).toHaveLength(0);
    expect(() => button("Use the loaded roll")).toThrow();
  });

  test("a busy printer is waited for", async () => {
    const bridge = printerSaying({ ...ready, busy: ["printing"], phase: "printing" }, ready);
    await mountAt(bridge);
    await click("Print Displayed");
    await idle();
    expect(statusText()).toBe(printResult.message);
    // Before: busy, then ready; after: ready.
    expect(bridge.callsOf("printer_status")).toHaveLength(3);
  });
});

describe("after a label", () => {
  test("an error the printer reports turns the print into a failure", async () => {
    const bridge = printerSaying(ready, { ...ready, errors: ["end of media"] });
    await mountAt(bridge);
    await click("Print Displayed");
    await idle();
    expect(bridge.callsOf("print_label")).toHaveLength(1);
    expect(statusText()).toBe("Print data sent, but the printer reports end of media.");
  });

  test("a batch stops at the label the printer reports an error for, and resumes there", async () => {
    // Labels 1 and 2 print; label 3 is sent and the roll has run out.
    const endOfMedia: PrinterStatus = {
      ...ready,
      roll: { name: "no roll", kind: "none", widthMm: 0, lengthMm: 0 },
      media: [],
      errors: ["end of media"],
    };
    const answers: StatusAnswer[] = [ready, ready, ready, ready, ready, endOfMedia];
    const bridge = printerSaying(...answers, ready);
    await mountAt(bridge);
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "a\nb\nc\nd");
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), "1\n2\n3\n4");
    await click("Print All Loaded");
    await idle();
    expect(statusText()).toBe(
      "Batch print failed at label 3 of 4 (2 sent): the printer reports end of media. " +
        "Resume from label 3 is in the Batch section.",
    );
    expect(bridge.callsOf("print_label")).toHaveLength(3);
    await click("Resume from label 3");
    await idle();
    expect(statusText()).toBe("Batch complete: sent labels 3 to 4.");
    expect(bridge.callsOf("print_label")).toHaveLength(5);
  });
});

describe("no status", () => {
  test("prints as before, and the address is not asked again until Test Connection", async () => {
    const bridge = printerSaying({ available: false, why: "no SNMP answer within 1 s" });
    await mountAt(bridge);
    await click("Print Displayed");
    await idle();
    expect(statusText()).toBe(printResult.message);
    await click("Print Displayed");
    await idle();
    expect(bridge.callsOf("print_label")).toHaveLength(2);
    expect(bridge.callsOf("printer_status")).toHaveLength(1);
    expect(text(".printer-status")).toMatch(
      /^Printer status \(127\.0\.0\.1, .+\): unavailable \(no SNMP answer within 1 s\)\.$/,
    );

    await click("Test Connection");
    await idle();
    expect(statusText()).toBe(
      "Connection OK: 127.0.0.1:9100 (printer status unavailable: no SNMP answer within 1 s)",
    );
    expect(bridge.callsOf("printer_status")).toHaveLength(2);
    // Another address is asked afresh.
    await setValue(control("Printer IP"), "127.0.0.2");
    await click("Print Displayed");
    await idle();
    expect(bridge.callsOf("printer_status")).toHaveLength(3);
  });

  test("nothing is asked of the printer until the user asks", async () => {
    const bridge = printerSaying(ready);
    await mountWorkspace(bridge);
    await settle(10);
    expect(bridge.calls.map((call) => call.command)).not.toContain("printer_status");
  });
});

describe("Test Connection and the Printer section", () => {
  test("show the model, the roll and its state, with when it was read", async () => {
    const bridge = printerSaying({
      ...ready,
      note: "the printer does not say whether the 62 mm tape is black/red or black only",
    });
    await mountAt(bridge);
    await click("Test Connection");
    await idle();
    expect(statusText()).toBe(
      "Connection OK: 127.0.0.1:9100. QL-820NWB, 62 mm continuous tape: ready.",
    );
    expect(text(".printer-status")).toMatch(
      /^Printer status \(127\.0\.0\.1, .+\): QL-820NWB, 62 mm continuous tape: ready\. Note: the printer does not say whether the 62 mm tape is black\/red or black only\.$/,
    );
  });

  test("a community the host cannot send is refused at its field", async () => {
    const bridge = printerSaying(ready);
    await mountAt(bridge);
    await setValue(control("SNMP community"), "private");
    await setValue(control("SNMP community"), "pri\tvate");
    expect(fieldNote("SNMP community")).toBe("The SNMP community holds a control character.");
    expect(control("SNMP community").value).toBe("pri\tvate");
    await click("Test Connection");
    await idle();
    expect(bridge.callsOf("printer_status")[0].args.community).toBe("private");
    await setValue(control("SNMP community"), "x".repeat(256));
    expect(fieldNote("SNMP community")).toBe("The SNMP community is longer than 255 bytes.");
  });
});

test("the community's limits count bytes", () => {
  expect(communityProblem("é".repeat(127))).toBeUndefined();
  expect(communityProblem("é".repeat(128))).toBe("The SNMP community is longer than 255 bytes.");
  expect(communityProblem("a\u007f")).toBe("The SNMP community holds a control character.");
  expect(communityProblem("")).toBeUndefined();
});
