// The host's commands as the interface sends them: each name with its arguments, and a print
// request that carries the seven print settings by name, not the whole record.
import { describe, expect, test } from "vitest";
import { createHost, PRINT_CONFIG_FIELDS } from "./host";
import { defaultSettings, prepareLabel } from "./settings";

function recordingHost(answer: unknown = "ok") {
  const calls: { command: string; args?: Record<string, unknown> }[] = [];
  const host = createHost((command, args) => {
    calls.push({ command, args });
    return Promise.resolve(answer);
  });
  return { host, calls };
}

describe("the host's commands", () => {
  test("send their names and arguments, and give the answer", async () => {
    const { host, calls } = recordingHost("answer");
    await expect(host.loadConfig()).resolves.toBe("answer");
    await host.saveConfig("a=1\n");
    await host.testConnection("10.0.0.7", 9100);
    await host.findPrinters("site");
    expect(calls).toEqual([
      { command: "load_config", args: {} },
      { command: "save_config", args: { contents: "a=1\n" } },
      { command: "test_connection", args: { ip: "10.0.0.7", port: 9100 } },
      { command: "find_printers", args: { community: "site" } },
    ]);
  });

  test("reject with the host's error text", async () => {
    const host = createHost(() => Promise.reject("Command load_config not found"));
    await expect(host.loadConfig()).rejects.toBe("Command load_config not found");
  });

  test("print with the seven print settings only; the image goes as it is", async () => {
    const { host, calls } = recordingHost();
    const label = prepareLabel({
      ...defaultSettings(),
      printerIp: "10.0.0.7",
      batchTopRows: "row\n".repeat(1000),
    });
    const imageData = new Uint8ClampedArray(720 * 300 * 4);
    await host.printLabel({ config: label, imageData, width: 720, height: 300 });
    expect(calls).toHaveLength(1);
    expect(calls[0].command).toBe("print_label");
    const request = calls[0].args?.request as Record<string, unknown>;
    expect(Object.keys(request)).toEqual(["config", "imageData", "width", "height"]);
    expect(request.config).toEqual(
      Object.fromEntries(PRINT_CONFIG_FIELDS.map((field) => [field, label[field]])),
    );
    expect(Object.keys(request.config as object)).toEqual([
      "printerIp",
      "printerPort",
      "designHeightInches",
      "dpi",
      "media",
      "autoCut",
      "continuousFeedMarginDots",
    ]);
    expect(request.imageData).toBe(imageData);
    expect([request.width, request.height]).toEqual([720, 300]);
  });
});
