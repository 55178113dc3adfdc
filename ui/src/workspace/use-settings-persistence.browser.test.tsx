// Start-up load, the move from the old web storage entry, and the 150 ms autosave as the workspace
// drives them.
import { afterEach, describe, expect, test, vi } from "vitest";
import { defaultSettings, type LabelSettings } from "../settings";
import { serializeSettings } from "../settings/properties";
import {
  click,
  control,
  deferred,
  fileWith,
  lastSaved,
  mountWorkspace,
  RecordingBridge,
  savedAfterEdit,
  setValue,
  settle,
  showSection,
  statusText,
  text,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

const STORAGE_KEY = "lindra-config-v1";
const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const storageWith = (value: string | null) => ({
  getItem: (key: string) => (key === STORAGE_KEY ? value : null),
});
const saves = (bridge: RecordingBridge) => bridge.callsOf("save_config");
const saveNote = () => text(".sidebar-footer");

describe("start-up load", () => {
  test("first start without file or storage keeps the defaults, says Ready and writes them", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge, { storage: storageWith(null) });
    expect(statusText()).toBe("Ready");
    expect(saves(bridge)).toHaveLength(0);
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    expect(saves(bridge)[0].args.contents).toBe(serializeSettings(defaultSettings()));
  });

  test("a settings file is shown and saved back after the load", async () => {
    const file = fileWith((s) => {
      s.printerIp = "127.0.0.1";
      s.topPrefix = "T-";
    });
    const bridge = new RecordingBridge({ load_config: () => file });
    await mountWorkspace(bridge, { storage: storageWith('{"printerIp":"10.9.9.9"}') });
    expect(statusText()).toBe("Loaded settings from config.properties");
    expect(text(".connection-pill")).toBe("127.0.0.1:9100");
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    expect(saves(bridge)[0].args.contents).toBe(file);
  });

  test.each([
    ["holds the record on display draws the preview once", () => {}, 1],
    ["differs draws the preview again", (s: LabelSettings) => (s.topText.text = "LOADED"), 2],
  ])("a settings file that comes after the page is up and %s", async (_case, change, draws) => {
    const widthSet = vi.spyOn(HTMLCanvasElement.prototype, "width", "set");
    try {
      const answer = deferred();
      const bridge = new RecordingBridge({ load_config: () => answer.promise });
      await mountWorkspace(bridge, { storage: storageWith(null), settingsWaitMs: 20 });
      answer.resolve(fileWith(change));
      await vi.waitFor(() => expect(statusText()).toBe("Loaded settings from config.properties"));
      await settle();
      expect(widthSet).toHaveBeenCalledTimes(draws);
    } finally {
      widthSet.mockRestore();
    }
  });

  test.each([
    ["no file", null],
    ["an empty file", ""],
  ])("with %s the storage record is moved into the file", async (_case, answer) => {
    const bridge = new RecordingBridge({ load_config: () => answer });
    const stored = { printerIp: "127.0.0.2", topText: { text: "OLD" }, batchIndex: 1 };
    await mountWorkspace(bridge, { storage: storageWith(JSON.stringify(stored)) });
    expect(statusText()).toBe("Moved settings from WebView localStorage to config.properties");
    expect(text(".connection-pill")).toBe("127.0.0.2:9100");
    const moved = { ...defaultSettings(), printerIp: "127.0.0.2", batchIndex: 1 };
    moved.topText.text = "OLD";
    expect(saves(bridge)[0].args.contents).toBe(serializeSettings(moved));
    await showSection("Batch");
    expect(text(".batch-counter")).toBe("Batch: 2 / 2");
  });

  test.each([
    ["not JSON", "{printerIp:"],
    ["JSON that is not a record", "[1,2]"],
    ["empty", ""],
  ])("a storage entry that is %s is passed over", async (_case, stored) => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge, { storage: storageWith(stored) });
    expect(statusText()).toBe("Ready");
    expect(saves(bridge)).toHaveLength(0);
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    expect(saves(bridge)[0].args.contents).toBe(serializeSettings(defaultSettings()));
  });

  test("a failed move keeps the moved record on display and reports a load failure", async () => {
    const bridge = new RecordingBridge({
      save_config: () => {
        throw "Could not write /x/config.properties: Permission denied";
      },
    });
    await mountWorkspace(bridge, { storage: storageWith('{"printerIp":"127.0.0.3"}') });
    expect(statusText()).toBe(
      "Could not load config.properties: Could not write /x/config.properties: Permission denied",
    );
    expect(text(".connection-pill")).toBe("127.0.0.3:9100");
  });

  test("after a failed load nothing is saved until the user changes something", async () => {
    const bridge = new RecordingBridge({
      load_config: () => {
        throw "Could not read /x/config.properties: stream did not contain valid UTF-8";
      },
    });
    let firstNote = "";
    await mountWorkspace(bridge, {
      storage: storageWith('{"printerIp":"127.0.0.4"}'),
      firstFrame: () => (firstNote = saveNote()),
    });
    expect(statusText()).toBe(
      "Could not load config.properties: Could not read /x/config.properties: stream did not contain valid UTF-8",
    );
    // Not even the first frame claims the file holds what is shown.
    expect(firstNote).toBe("Settings not saved: config.properties could not be loaded");
    // The storage is not consulted after a failed read of the file.
    expect(text(".connection-pill")).not.toContain("127.0.0.4");
    expect(saveNote()).toBe("Settings not saved: config.properties could not be loaded");
    await showSection("Batch");
    await click("Next");
    await sleep(400);
    expect(saves(bridge)).toHaveLength(0);
    await showSection("Printer");
    await setValue(control("Printer IP"), "127.0.0.5");
    expect((await savedAfterEdit(bridge)).printerIp).toBe("127.0.0.5");
    await vi.waitFor(() => expect(saveNote()).toBe("Settings saved to config.properties"));
  });

  test("the first save after a failed load says where the host kept the unreadable file", async () => {
    const failure = "Could not read /x/config.properties: stream did not contain valid UTF-8";
    const bridge = new RecordingBridge({
      load_config: () => {
        throw failure;
      },
      save_config: (_args, call) =>
        call === 0
          ? { path: "/x/config.properties", backup: "/x/config.properties.bak" }
          : "/x/config.properties",
    });
    await mountWorkspace(bridge);
    await setValue(control("Printer IP"), "127.0.0.5");
    const kept = `Kept the unreadable settings file as /x/config.properties.bak — Could not load config.properties: ${failure}`;
    await vi.waitFor(() => expect(statusText()).toBe(kept));
    await setValue(control("Printer IP"), "127.0.0.6");
    await savedAfterEdit(bridge);
    await settle();
    expect(statusText()).toBe(kept);
  });

  test("edits made before the load has answered are not saved before it", async () => {
    const answer = deferred();
    const bridge = new RecordingBridge({ load_config: () => answer.promise });
    await mountWorkspace(bridge, { settingsWaitMs: 20 });
    await setValue(control("Printer IP"), "127.0.0.6");
    await sleep(300);
    expect(saves(bridge)).toHaveLength(0);
    answer.resolve(null);
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
  });
});

describe("a load begun before the page", () => {
  const UNREADABLE = "Could not read /x/config.properties: stream did not contain valid UTF-8";

  test.each([
    {
      case: "a file",
      load: () => fileWith((s) => (s.topText.text = "LOADED")),
      status: "Loaded settings from config.properties",
      top: "LOADED",
      saved: 1,
    },
    {
      case: "an unreadable file",
      load: () => {
        throw UNREADABLE;
      },
      status: `Could not load config.properties: ${UNREADABLE}`,
      top: defaultSettings().topText.text,
      saved: 0,
    },
  ])("that ended before it: the first render shows the outcome of $case", async (c) => {
    const widthSet = vi.spyOn(HTMLCanvasElement.prototype, "width", "set");
    try {
      const bridge = new RecordingBridge({ load_config: c.load });
      const startup = await mountWorkspace(bridge, { storage: storageWith(null) });
      expect(startup.ended?.status).toBe(c.status);
      // Drawn once, from the outcome: the defaults never reach the screen.
      expect(widthSet).toHaveBeenCalledTimes(1);
      expect(statusText()).toBe(c.status);
      await showSection("Top Text");
      expect((control("Text") as HTMLTextAreaElement).value).toBe(c.top);
      await sleep(400);
      expect(saves(bridge)).toHaveLength(c.saved);
      expect(bridge.callsOf("load_config")).toHaveLength(1);
    } finally {
      widthSet.mockRestore();
    }
  });

  test("that ends after the wait: the page starts from the defaults and shows the file when it comes", async () => {
    const answer = deferred();
    const bridge = new RecordingBridge({ load_config: () => answer.promise });
    const startup = await mountWorkspace(bridge, {
      storage: storageWith(null),
      settingsWaitMs: 20,
    });
    expect(startup.ended).toBeUndefined();
    expect(text(".connection-pill")).toBe(`${defaultSettings().printerIp}:9100`);
    // The defaults on display are not saved over the file before its answer.
    await sleep(300);
    expect(saves(bridge)).toHaveLength(0);
    answer.resolve(fileWith((s) => (s.printerIp = "127.0.0.7")));
    await vi.waitFor(() => expect(text(".connection-pill")).toBe("127.0.0.7:9100"));
    expect(statusText()).toBe("Loaded settings from config.properties");
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    expect(bridge.callsOf("load_config")).toHaveLength(1);
  });
});

describe("autosave", () => {
  test("three changes within 150 ms cause one save, 150 ms after the last", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    const ip = control("Printer IP");
    const started = performance.now();
    for (const value of ["127.0.0.7", "127.0.0.8", "127.0.0.9"]) {
      await setValue(ip, value);
      await sleep(60);
    }
    const lastChange = performance.now();
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(2), { timeout: 2000 });
    const savedAt = performance.now();
    await sleep(300);
    expect(saves(bridge)).toHaveLength(2);
    expect(lastSaved(bridge).printerIp).toBe("127.0.0.9");
    // Not before 150 ms after the last change (the three changes spanned well over 150 ms in all).
    expect(savedAt - (lastChange - 60)).toBeGreaterThanOrEqual(150);
    expect(lastChange - started).toBeGreaterThan(150);
  });

  test("closing the window saves an edit still waiting for its delay, at once and once", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    const ip = control("Printer IP");
    ip.value = "127.0.0.42";
    ip.dispatchEvent(new Event("input", { bubbles: true }));
    // The host's close arrives as a task of its own, before the frame that runs effects.
    await sleep(0);
    await window.lindraBeforeClose!();
    expect(saves(bridge)).toHaveLength(2);
    expect(lastSaved(bridge).printerIp).toBe("127.0.0.42");
    await sleep(300);
    expect(saves(bridge)).toHaveLength(2);
  });

  test("closing while keys still arrive, for longer than a second, saves the last of them", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    const ip = control("Printer IP");
    // A burst that the page takes in slower than it was typed: the host's close comes while keys
    // typed before it still arrive, one every 100 ms, for another 1.5 s.
    let closed: Promise<void> | undefined;
    for (let n = 1; n <= 18; n += 1) {
      ip.dispatchEvent(new KeyboardEvent("keydown", { key: "1", bubbles: true }));
      await setValue(ip, `127.0.0.${n}`);
      if (n === 3) closed = window.lindraBeforeClose!();
      await sleep(100);
    }
    await closed;
    expect(saves(bridge)).toHaveLength(2);
    expect(lastSaved(bridge).printerIp).toBe("127.0.0.18");
  });

  test("a stored batch index of 5 with two pairs shows the second pair and saves 1", async () => {
    const bridge = new RecordingBridge({ load_config: () => fileWith((s) => (s.batchIndex = 5)) });
    await mountWorkspace(bridge);
    await showSection("Batch");
    expect(text(".batch-counter")).toBe("Batch: 2 / 2");
    await vi.waitFor(() => expect(saves(bridge)).toHaveLength(1));
    expect(lastSaved(bridge).batchIndex).toBe(1);
    await click("Previous");
    expect((await savedAfterEdit(bridge)).batchIndex).toBe(0);
  });

  test("a failed save shows its error in the status line", async () => {
    const bridge = new RecordingBridge({
      save_config: () => {
        throw "Could not write /x/config.properties: No space left on device";
      },
    });
    await mountWorkspace(bridge);
    await vi.waitFor(() =>
      expect(statusText()).toBe(
        "Could not save config.properties: Could not write /x/config.properties: No space left on device",
      ),
    );
    await settle();
    // The sidebar no longer claims the settings were saved.
    expect(saveNote()).toBe("Settings not saved: the last save failed");
  });

  test("a save that works after a failed one gives the status line back", async () => {
    let full = true;
    const bridge = new RecordingBridge({
      load_config: () => fileWith(() => {}),
      save_config: () => {
        if (full) throw "Could not write /x/config.properties: No space left on device";
        return "/x/config.properties";
      },
    });
    await mountWorkspace(bridge);
    await vi.waitFor(() => expect(statusText()).toMatch(/^Could not save config\.properties: /));
    expect(saveNote()).toBe("Settings not saved: the last save failed");
    full = false;
    await setValue(control("Printer IP"), "127.0.0.5");
    await savedAfterEdit(bridge);
    await vi.waitFor(() => expect(statusText()).toBe("Loaded settings from config.properties"));
    expect(saveNote()).toBe("Settings saved to config.properties");
  });
});
