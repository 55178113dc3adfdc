// The three actions against a recording stand-in of the host bridge: what is sent, in which order,
// and every status text.
import { afterEach, describe, expect, test, vi } from "vitest";
import { createHost, PRINT_CONFIG_FIELDS, type PrintConfig } from "../host";
import { BATCH_RESUME_KEY, defaultSettings, prepareLabel } from "../settings";
import { NO_BATCH_TEXT, printAllLoaded, printDisplayed } from "./actions";
import {
  choose,
  button,
  canvasPixels,
  click,
  control,
  deferred,
  defaultLabelWithTexts,
  drawnPixels,
  lastSaved,
  mountWorkspace,
  previewCanvas,
  RecordingBridge,
  samePixels,
  setValue,
  settle,
  showSection,
  statusText,
  unmountWorkspace,
  type Deferred,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

interface SentRequest {
  config: PrintConfig;
  imageData: ArrayLike<number>;
  width: number;
  height: number;
}

const requestOf = (args: Record<string, unknown>) => args.request as SentRequest;
/** Whether the request's image is the default label with these batch texts. */
const shows = (request: SentRequest, top: string, bottom: string) =>
  samePixels(
    Uint8ClampedArray.from(request.imageData),
    drawnPixels(defaultLabelWithTexts(top, bottom)),
  );
/** The top text of the first of `pairs` whose label the request's image shows. */
const topShown = (request: SentRequest, pairs: [string, string][]) =>
  pairs.find(([top, bottom]) => shows(request, top, bottom))?.[0];
const printResult = (bytes: number) => ({
  target: "127.0.0.1:9100",
  bytes,
  message: `Print data sent to 127.0.0.1:9100 (${bytes} bytes)`,
});

/** A stand-in whose print answers are settled by the test, one deferred per call. */
function controlledPrints() {
  const answers: Deferred[] = [];
  const bridge = new RecordingBridge({
    print_label: () => {
      const answer = deferred();
      answers.push(answer);
      return answer.promise;
    },
  });
  return { bridge, answers };
}

const actionButtons = () =>
  ["Test Connection", "Print Displayed", "Print All Loaded"].map((b) => button(b).disabled);

describe("Print All Loaded", () => {
  test("sends the default batch one label at a time with progress and a final count", async () => {
    const { bridge, answers } = controlledPrints();
    await mountWorkspace(bridge);
    button("Print All Loaded").click();
    await settle();
    expect(statusText()).toBe("Printing 1 of 2...");
    expect(bridge.callsOf("print_label")).toHaveLength(1);
    expect(actionButtons()).toEqual([true, true, true]);
    answers[0].resolve(printResult(56243));
    await settle();
    expect(statusText()).toBe("Printing 2 of 2...");
    expect(bridge.callsOf("print_label")).toHaveLength(2);
    answers[1].resolve(printResult(56243));
    await settle();
    expect(statusText()).toBe("Batch complete: sent 2 labels.");
    expect(actionButtons()).toEqual([false, false, false]);

    const sent = bridge.callsOf("print_label").map((c) => requestOf(c.args));
    const pairs = [
      ["32mm end mill cutter", "1"],
      ["5mm cutting saw", "2"],
    ];
    sent.forEach((request, i) => {
      const [top, bottom] = pairs[i];
      // The print settings travel by name; the texts and the batch rows only in the image.
      expect(Object.keys(request.config)).toEqual([...PRINT_CONFIG_FIELDS]);
      expect([request.width, request.height]).toEqual([696, 300]);
      expect(request.imageData).toHaveLength(696 * 300 * 4);
      expect(shows(request, top, bottom)).toBe(true);
    });
    // The preview stays on the pair it showed.
    await showSection("Batch");
    expect(document.querySelector(".batch-counter")?.textContent).toBe("Batch: 1 / 2");
  });

  test("a batch of one pair still says labels", async () => {
    const bridge = new RecordingBridge({ print_label: () => printResult(100) });
    await mountWorkspace(bridge);
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "only");
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), "");
    await click("Print All Loaded");
    await vi.waitFor(() => expect(statusText()).toBe("Batch complete: sent 1 labels."));
  });

  test("stops at the first failure, says where, and resumes from there without a duplicate", async () => {
    let refusing = true;
    const bridge = new RecordingBridge({
      print_label: (_args, call) => {
        if (call === 1 && refusing) throw "Could not connect to 127.0.0.1:9100: Connection refused";
        return printResult(10);
      },
    });
    await mountWorkspace(bridge);
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "a\nb\nc");
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), "1\n2\n3");
    await click("Print All Loaded");
    await vi.waitFor(() =>
      expect(statusText()).toBe(
        "Batch print failed at label 2 of 3 (1 sent): Could not connect to 127.0.0.1:9100: " +
          "nothing answers at 127.0.0.1:9100. Is the printer on, and is 9100 its raw port " +
          "(9100 on a QL-820)? System: Connection refused. " +
          "Resume from label 2 is in the Batch section.",
      ),
    );
    await settle();
    expect(bridge.callsOf("print_label")).toHaveLength(2);
    expect(button("Print All Loaded").disabled).toBe(false);
    // The resume point is saved with the rows it belongs to.
    await vi.waitFor(() => expect(lastSaved(bridge)[BATCH_RESUME_KEY]).toBe(2));

    refusing = false;
    await click("Resume from label 2");
    await vi.waitFor(() => expect(statusText()).toBe("Batch complete: sent labels 2 to 3."));
    const rows: [string, string][] = [
      ["a", "1"],
      ["b", "2"],
      ["c", "3"],
    ];
    const tops = bridge.callsOf("print_label").map((c) => topShown(requestOf(c.args), rows));
    expect(tops).toEqual(["a", "b", "b", "c"]);
    expect(() => button("Resume from label 2")).toThrow();
    await vi.waitFor(() => expect(lastSaved(bridge)[BATCH_RESUME_KEY]).toBeUndefined());
  });

  test("Cancel Batch stops after the label in flight and offers the next one", async () => {
    const { bridge, answers } = controlledPrints();
    await mountWorkspace(bridge);
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "a\nb\nc");
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), "1\n2\n3");
    expect(() => button("Cancel Batch")).toThrow(); // only while a batch prints
    await click("Print All Loaded");
    await click("Cancel Batch");
    expect(button("Cancel Batch").disabled).toBe(true);
    expect(statusText()).toBe("Printing 1 of 3...");
    answers[0].resolve(printResult(1));
    await vi.waitFor(() => expect(statusText()).toBe("Batch cancelled after 1 of 3 labels."));
    expect(bridge.callsOf("print_label")).toHaveLength(1);
    expect(() => button("Cancel Batch")).toThrow();
    expect(button("Resume from label 2").disabled).toBe(false);

    // New rows are a new batch: nothing of the old one is left to resume.
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), "9");
    expect(() => button("Resume from label 2")).toThrow();
  });

  test("edits made while a batch prints change neither its labels nor its count", async () => {
    const { bridge, answers } = controlledPrints();
    await mountWorkspace(bridge);
    await click("Print All Loaded");
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "x\ny\nz");
    await showSection("Bottom Text");
    await setValue(control("Prefix"), "NEW-");
    // Navigation stays available while busy.
    await showSection("Batch");
    expect(button("Next").disabled).toBe(false);
    answers[0].resolve(printResult(1));
    await settle();
    expect(statusText()).toBe("Printing 2 of 2...");
    const second = requestOf(bridge.callsOf("print_label")[1].args);
    expect(shows(second, "5mm cutting saw", "2")).toBe(true);
    answers[1].resolve(printResult(1));
    await vi.waitFor(() => expect(statusText()).toBe("Batch complete: sent 2 labels."));
    expect(bridge.callsOf("print_label")).toHaveLength(2);
  });

  test("started with an empty batch it only says so, without touching the busy flag", async () => {
    const settings = { ...defaultSettings(), batchTopRows: "", batchBottomRows: "" };
    const setStatus = vi.fn();
    const setBusy = vi.fn();
    const invoke = vi.fn();
    await printAllLoaded({ host: createHost(invoke), setStatus, setBusy }, settings);
    expect(setStatus.mock.calls).toEqual([[NO_BATCH_TEXT]]);
    expect(NO_BATCH_TEXT).toBe("No batch loaded. Paste rows in the Batch tab before printing all.");
    expect(setBusy).not.toHaveBeenCalled();
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe("Print Displayed", () => {
  test("paints its status before drawing a large label, and sends a small one at once", async () => {
    const frame = deferred<void>();
    const seen: string[] = [];
    const context = {
      host: createHost(async (command: string) => {
        seen.push(`call ${command}`);
        return printResult(56243);
      }),
      setStatus: (text: string) => seen.push(text),
      setBusy: () => {},
      afterPaint: () => {
        seen.push("frame");
        return frame.promise;
      },
    };
    await printDisplayed(context, prepareLabel(defaultSettings()));
    expect(seen).toEqual([
      "Rendering label for print...",
      "call print_label",
      "Sending to 192.168.1.100:9100...",
      "Print data sent to 127.0.0.1:9100 (56243 bytes)",
    ]);

    seen.length = 0;
    const tall = prepareLabel({ ...defaultSettings(), designHeightInches: 12 }); // 720 x 3600 dots
    const done = printDisplayed(context, tall);
    await settle();
    expect(seen).toEqual(["Rendering label for print...", "frame"]);
    frame.resolve();
    await done;
    expect(seen.slice(2)).toEqual([
      "call print_label",
      "Sending to 192.168.1.100:9100...",
      "Print data sent to 127.0.0.1:9100 (56243 bytes)",
    ]);
  });

  test("prints the pair on display, drawn exactly as the preview, and shows the host's message", async () => {
    const { bridge, answers } = controlledPrints();
    await mountWorkspace(bridge);
    await showSection("Batch");
    await click("Next");
    await click("Print Displayed");
    expect(statusText()).toBe("Sending to 192.168.1.100:9100...");
    expect(actionButtons()).toEqual([true, true, true]);
    const request = requestOf(bridge.callsOf("print_label")[0].args);
    expect(shows(request, "5mm cutting saw", "2")).toBe(true);
    expect(request.config).toEqual({
      printerIp: "192.168.1.100",
      printerPort: 9100,
      designHeightInches: 1,
      dpi: 300,
      media: defaultSettings().media,
      autoCut: defaultSettings().autoCut,
      continuousFeedMarginDots: defaultSettings().continuousFeedMarginDots,
    });
    const pixels = Uint8ClampedArray.from(request.imageData);
    expect(samePixels(pixels, canvasPixels(previewCanvas()))).toBe(true);
    expect(pixels.filter((_v, i) => i % 4 === 3).every((alpha) => alpha === 255)).toBe(true);
    answers[0].resolve(printResult(56243));
    await settle();
    expect(statusText()).toBe("Print data sent to 127.0.0.1:9100 (56243 bytes)");
    expect(actionButtons()).toEqual([false, false, false]);
  });

  test.each([
    [
      "a text",
      "Image is 10 x 10 but the label needs 720 x 300",
      "Image is 10 x 10 but the label needs 720 x 300",
    ],
    ["an error object", new Error("socket gone"), "socket gone"],
    ["an object with an empty message", { message: "" }, "[object Object]"],
    ["a number", 42, "42"],
  ])("a failure given as %s shows after 'Print failed: '", async (_kind, failure, shown) => {
    const bridge = new RecordingBridge({
      print_label: () => {
        throw failure;
      },
    });
    await mountWorkspace(bridge);
    await click("Print Displayed");
    await vi.waitFor(() => expect(statusText()).toBe(`Print failed: ${shown}`));
    expect(button("Print Displayed").disabled).toBe(false);
  });

  test.each([
    // One line more than a metre of tape: refused before drawing, as the host would refuse it.
    ["39.3734", "696 x 11812", "Label height"],
    ["1000", "300000 x 300", "Label width"],
    // A raster's size is taken modulo 2^32 by the engine: 3e18 dots must not become some other width.
    ["10000000000000000", "3000000000000000000 x 300", "Label width"],
  ])("a label of %s inches is too large to draw: nothing is sent", async (inches, size, field) => {
    const bridge = new RecordingBridge({ print_label: () => printResult(1) });
    await mountWorkspace(bridge);
    await choose(control<HTMLSelectElement>("Size unit"), "inches");
    await setValue(control(field), inches);
    await click("Print Displayed");
    await vi.waitFor(() =>
      expect(statusText()).toBe(`Print failed: The label is too large to draw: ${size} dots.`),
    );
    expect(bridge.callsOf("print_label")).toHaveLength(0);
  });
});

describe("Test Connection", () => {
  test("sends the address as typed and the port as a number, then shows the answer", async () => {
    const answer = deferred();
    const bridge = new RecordingBridge({
      test_connection: () => answer.promise,
      printer_status: () => ({ available: false, why: "no SNMP answer within 1 s" }),
    });
    await mountWorkspace(bridge);
    await setValue(control("Printer IP"), "127.0.0.1");
    await setValue(control("Raw TCP port"), "9101");
    await click("Test Connection");
    expect(statusText()).toBe("Testing 127.0.0.1:9101...");
    expect(actionButtons()).toEqual([true, true, true]);
    expect(bridge.callsOf("test_connection")[0].args).toEqual({ ip: "127.0.0.1", port: 9101 });
    answer.resolve("Connection OK: 127.0.0.1:9101");
    await settle();
    expect(statusText()).toBe(
      "Connection OK: 127.0.0.1:9101 (printer status unavailable: no SNMP answer within 1 s)",
    );
    expect(bridge.callsOf("printer_status")[0].args).toEqual({
      ip: "127.0.0.1",
      port: 161,
      community: "public",
    });
    expect(actionButtons()).toEqual([false, false, false]);
  });

  test("an empty address is still sent and the host's error follows 'Connection failed: '", async () => {
    const answer = deferred();
    const bridge = new RecordingBridge({ test_connection: () => answer.promise });
    await mountWorkspace(bridge);
    await setValue(control("Printer IP"), "");
    await click("Test Connection");
    expect(statusText()).toBe("Testing :9100...");
    expect(bridge.callsOf("test_connection")[0].args).toEqual({ ip: "", port: 9100 });
    answer.reject("Could not resolve :9100: empty host");
    await settle();
    expect(statusText()).toBe(
      "Connection failed: Could not resolve :9100: no printer address is set. " +
        "Type it into Printer IP. System: empty host",
    );
    expect(button("Test Connection").disabled).toBe(false);
  });

  test("a cleared port (0, which reaches no printer) is not used: the test goes to the port in use", async () => {
    const bridge = new RecordingBridge({ test_connection: () => "Connection OK" });
    await mountWorkspace(bridge);
    await setValue(control("Raw TCP port"), "");
    await click("Test Connection");
    expect(bridge.callsOf("test_connection")[0].args.port).toBe(9100);
  });
});
