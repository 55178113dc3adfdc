import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createHost } from "../host";
import {
  batchLabels,
  clampBatchIndex,
  createAutosave,
  defaultSettings,
  loadStartupSettings,
  normalizeSettings,
  parseSettings,
  serializeSettings,
  type LabelSettings,
} from "./index";

/** A stand-in for the host: answers from a table, records every call. */
function fakeHost(answers: { load?: () => Promise<unknown>; save?: () => Promise<unknown> }) {
  const calls: { command: string; args?: Record<string, unknown> }[] = [];
  const invoke = vi.fn((command: string, args?: Record<string, unknown>) => {
    calls.push({ command, args });
    if (command === "load_config") return answers.load ? answers.load() : Promise.resolve(null);
    if (command === "save_config") return answers.save ? answers.save() : Promise.resolve("/cfg");
    return Promise.reject(`unknown command ${command}`);
  });
  const saved = () =>
    calls.filter((c) => c.command === "save_config").map((c) => c.args?.contents as string);
  return { invoke, commands: createHost(invoke), calls, saved };
}

const FILE_WITH_BATCH_5 = "batchIndex=5\nprinterIp=127.0.0.1\ntopText.text=Hello\n";

describe("loadStartupSettings", () => {
  it("loads a settings file over the defaults", async () => {
    const host = fakeHost({ load: async () => FILE_WITH_BATCH_5 });
    const readStorage = vi.fn(() => '{"printerIp":"10.0.0.9"}');
    const outcome = await loadStartupSettings({ host: host.commands, readStorage });
    expect(outcome).toEqual({
      settings: normalizeSettings({
        batchIndex: 5,
        printerIp: "127.0.0.1",
        topText: { text: "Hello" },
      }),
      rawBatchIndex: 5,
      status: "Loaded settings from config.properties",
      armAutosave: true,
    });
    expect(readStorage).not.toHaveBeenCalled();
    expect(host.saved()).toEqual([]);
  });

  it("loads a file the host read as Windows-1252 and says so", async () => {
    const host = fakeHost({
      load: async () => ({
        text: "printerIp=10.0.0.7\ntopText.text=Caf\u00e9\n",
        encoding: "windows-1252",
      }),
    });
    const outcome = await loadStartupSettings({ host: host.commands, readStorage: () => null });
    expect(outcome.settings).toEqual(
      normalizeSettings({ printerIp: "10.0.0.7", topText: { text: "Caf\u00e9" } }),
    );
    expect(outcome.status).toBe(
      "Loaded settings from config.properties (read as Windows-1252: the file is not UTF-8)",
    );
    expect(outcome.armAutosave).toBe(true);
  });

  it.each([
    // The default batch has two pairs.
    [
      "batchResumeLabel=2",
      "Loaded settings from config.properties. The last batch stopped after 1 of 2 labels.",
    ],
    ["batchResumeLabel=3", "Loaded settings from config.properties"],
    ["batchResumeLabel=x", "Loaded settings from config.properties"],
  ])("names where a batch stopped when the file holds %s", async (file, status) => {
    const host = fakeHost({ load: async () => file });
    const outcome = await loadStartupSettings({ host: host.commands, readStorage: () => null });
    expect(outcome.status).toBe(status);
  });

  it.each([
    ["no batchIndex", "qrX=1", 0],
    ["an empty batchIndex", "batchIndex=", 0],
    ["a text batchIndex", "batchIndex=abc", 0],
    ["a negative batchIndex", "batchIndex=-2", -2],
  ])("reads the raw batch index from %s", async (_name, file, raw) => {
    const host = fakeHost({ load: async () => file });
    const outcome = await loadStartupSettings({ host: host.commands, readStorage: () => null });
    expect(outcome.rawBatchIndex).toBe(raw);
  });

  it.each([[null], [""]])(
    "moves the web storage record into the file when the answer is %j",
    async (answer) => {
      let answerSave!: () => void;
      const host = fakeHost({
        load: async () => answer,
        save: () => new Promise((resolve) => (answerSave = () => resolve("/cfg"))),
      });
      const stored = { printerIp: "127.0.0.2", batchIndex: 3, topText: { fontSizePt: 20 } };
      let ended = false;
      const pending = loadStartupSettings({
        host: host.commands,
        readStorage: () => JSON.stringify(stored),
      }).finally(() => (ended = true));
      await vi.waitFor(() => expect(host.saved()).toHaveLength(1));
      const migrated = normalizeSettings(stored);
      // The outcome waits for the save's answer.
      await Promise.resolve();
      expect(ended).toBe(false);
      expect(host.saved()[0]).toBe(serializeSettings(migrated));
      expect(host.saved()[0]).toContain("batchIndex=3\n");
      answerSave();
      expect(await pending).toEqual({
        settings: migrated,
        rawBatchIndex: 3,
        status: "Moved settings from WebView localStorage to config.properties",
        armAutosave: true,
      });
    },
  );

  it.each([
    ["no entry", () => null],
    ["an empty entry", () => ""],
    ["invalid JSON", () => "{printerIp:"],
    ["a JSON number", () => "5"],
    ["a JSON list", () => "[1,2]"],
    ["JSON null", () => "null"],
    [
      "unreadable storage",
      () => {
        throw new Error("SecurityError");
      },
    ],
  ])("keeps the defaults and says Ready with %s", async (_name, readStorage) => {
    const host = fakeHost({ load: async () => null });
    const outcome = await loadStartupSettings({ host: host.commands, readStorage });
    expect(outcome).toEqual({
      settings: defaultSettings(),
      rawBatchIndex: 0,
      status: "Ready",
      armAutosave: true,
    });
    expect(host.saved()).toEqual([]);
  });

  it("reports a failed load with the host's text and does not arm the autosave", async () => {
    const hostError =
      "Could not read /home/u/config.properties: stream did not contain valid UTF-8";
    const host = fakeHost({ load: () => Promise.reject(hostError) });
    const outcome = await loadStartupSettings({ host: host.commands, readStorage: () => "{}" });
    expect(outcome).toEqual({
      settings: defaultSettings(),
      rawBatchIndex: 0,
      status: `Could not load config.properties: ${hostError}`,
      armAutosave: false,
    });
  });

  it("keeps a moved record on display when the move's save fails", async () => {
    const host = fakeHost({
      save: () => Promise.reject("Could not write /x/config.properties: denied"),
    });
    const outcome = await loadStartupSettings({
      host: host.commands,
      readStorage: () => '{"qrSize":150}',
    });
    expect(outcome.settings.qrSize).toBe(150);
    expect(outcome.status).toBe(
      "Could not load config.properties: Could not write /x/config.properties: denied",
    );
    expect(outcome.armAutosave).toBe(false);
  });
});

describe("createAutosave", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  function setup(save?: () => Promise<unknown>) {
    const host = fakeHost({ save });
    const setStatus = vi.fn();
    const autosave = createAutosave({ host: host.commands, setStatus });
    return { host, setStatus, autosave };
  }

  const withPort = (port: number): LabelSettings => ({ ...defaultSettings(), printerPort: port });

  it("saves nothing until armed, then once 150 ms after arming", () => {
    const { host, autosave } = setup();
    autosave.update(defaultSettings(), 0);
    vi.advanceTimersByTime(1000);
    expect(host.saved()).toEqual([]);
    autosave.arm();
    vi.advanceTimersByTime(149);
    expect(host.saved()).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(host.saved()).toEqual([serializeSettings(defaultSettings())]);
  });

  it("merges three changes within 150 ms into one save of the last, 150 ms after it", () => {
    const { host, autosave } = setup();
    autosave.arm();
    autosave.update(withPort(1), 0);
    vi.advanceTimersByTime(100);
    autosave.update(withPort(2), 0);
    vi.advanceTimersByTime(100);
    autosave.update(withPort(3), 0);
    vi.advanceTimersByTime(149);
    expect(host.saved()).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(host.saved()).toHaveLength(1);
    expect(parseSettings(host.saved()[0]).printerPort).toBe(3);
    vi.advanceTimersByTime(1000);
    expect(host.saved()).toHaveLength(1);
  });

  it("writes the clamped batch index into the saved copy only", async () => {
    vi.useRealTimers();
    const host = fakeHost({ load: async () => FILE_WITH_BATCH_5 });
    const outcome = await loadStartupSettings({ host: host.commands, readStorage: () => null });
    vi.useFakeTimers();
    const autosave = createAutosave({ host: host.commands, setStatus: vi.fn() });
    const pairs = batchLabels(outcome.settings.batchTopRows, outcome.settings.batchBottomRows);
    autosave.update(outcome.settings, clampBatchIndex(outcome.rawBatchIndex, pairs.length));
    autosave.arm();
    vi.advanceTimersByTime(150);
    expect(parseSettings(host.saved()[0]).batchIndex).toBe(1);
    expect(outcome.settings.batchIndex).toBe(5);
  });

  it("shows a failed save and stays quiet on success", async () => {
    const failing = setup(() => Promise.reject("Could not write /x/config.properties: disk full"));
    failing.autosave.arm();
    failing.autosave.update(defaultSettings(), 0);
    await vi.advanceTimersByTimeAsync(150);
    expect(failing.setStatus).toHaveBeenCalledWith(
      "Could not save config.properties: Could not write /x/config.properties: disk full",
    );

    const working = setup();
    working.autosave.arm();
    working.autosave.update(defaultSettings(), 0);
    await vi.advanceTimersByTimeAsync(150);
    expect(working.host.saved()).toHaveLength(1);
    expect(working.setStatus).not.toHaveBeenCalled();
  });

  /** An autosave whose status line is a plain variable, answering saves from a list in turn. */
  function withStatusLine(status: string, answers: (() => Promise<unknown>)[]) {
    const line = { status };
    let call = 0;
    const host = fakeHost({ save: () => answers[call++]() });
    const autosave = createAutosave({
      host: host.commands,
      setStatus: (text) => (line.status = text),
      getStatus: () => line.status,
    });
    autosave.arm();
    const saveOnce = async (port: number) => {
      autosave.update(withPort(port), 0);
      await vi.advanceTimersByTimeAsync(150);
    };
    return { line, saveOnce };
  }

  const diskFull = () => Promise.reject("Could not write /x/config.properties: disk full");
  const ok = () => Promise.resolve("/x/config.properties");

  it("takes a failure off the status line once a later save works, back to what it replaced", async () => {
    const { line, saveOnce } = withStatusLine("Loaded settings from config.properties", [
      diskFull,
      diskFull,
      ok,
      ok,
    ]);
    await saveOnce(1);
    await saveOnce(2);
    expect(line.status).toBe(
      "Could not save config.properties: Could not write /x/config.properties: disk full",
    );
    await saveOnce(3);
    expect(line.status).toBe("Loaded settings from config.properties");
    line.status = "Print data sent to 127.0.0.1:9100 (56243 bytes)";
    await saveOnce(4);
    expect(line.status).toBe("Print data sent to 127.0.0.1:9100 (56243 bytes)");
  });

  it("leaves a newer status in place when a save works after a failure", async () => {
    const { line, saveOnce } = withStatusLine("Ready", [diskFull, ok]);
    await saveOnce(1);
    line.status = "Testing 127.0.0.1:9100...";
    await saveOnce(2);
    expect(line.status).toBe("Testing 127.0.0.1:9100...");
  });

  it("says where the host kept a file it could not read, keeping the load failure in view", async () => {
    const loadFailure =
      "Could not load config.properties: Could not read /x/config.properties: stream did not contain valid UTF-8";
    const kept = () =>
      Promise.resolve({ path: "/x/config.properties", backup: "/x/config.properties.bak" });
    const { line, saveOnce } = withStatusLine(loadFailure, [kept, ok]);
    await saveOnce(1);
    expect(line.status).toBe(
      `Kept the unreadable settings file as /x/config.properties.bak — ${loadFailure}`,
    );
    await saveOnce(2);
    expect(line.status).toBe(
      `Kept the unreadable settings file as /x/config.properties.bak — ${loadFailure}`,
    );
  });

  it("after a Windows-1252 load, says the file is now UTF-8 and where the original was kept", async () => {
    const loaded =
      "Loaded settings from config.properties (read as Windows-1252: the file is not UTF-8)";
    const kept = () =>
      Promise.resolve({ path: "/x/config.properties", backup: "/x/config.properties.bak" });
    const { line, saveOnce } = withStatusLine(loaded, [kept]);
    await saveOnce(1);
    expect(line.status).toBe(
      "Saved config.properties as UTF-8; kept the Windows-1252 original as /x/config.properties.bak",
    );
  });

  it("flushes a waiting change at once and waits for every save sent, saving nothing twice", async () => {
    let answer!: () => void;
    const { host, autosave } = setup(() => new Promise<void>((resolve) => (answer = resolve)));
    const edited = withPort(1);
    autosave.arm();
    autosave.update(edited, 0);
    let flushed = false;
    const flushing = autosave.flush().then(() => (flushed = true));
    expect(host.saved()).toHaveLength(1); // without waiting for the delay
    expect(parseSettings(host.saved()[0]).printerPort).toBe(1);
    await Promise.resolve();
    expect(flushed).toBe(false); // the host has not answered yet
    answer();
    await flushing;
    vi.advanceTimersByTime(1000);
    expect(host.saved()).toHaveLength(1);
    // The same record again (the workspace hands its latest one over on close): nothing to save.
    autosave.update(edited, 0);
    await autosave.flush();
    expect(host.saved()).toHaveLength(1);
    // Not armed (after a failed load): the file is left alone.
    const idle = setup();
    idle.autosave.update(withPort(2), 0);
    await idle.autosave.flush();
    expect(idle.host.saved()).toEqual([]);
  });

  it("drops a pending save and late failures once disposed", async () => {
    let fail!: (error: unknown) => void;
    const { host, setStatus, autosave } = setup(() => new Promise((_, reject) => (fail = reject)));
    autosave.arm();
    autosave.update(defaultSettings(), 0);
    await vi.advanceTimersByTimeAsync(150);
    autosave.update(withPort(2), 0);
    autosave.dispose();
    fail("late");
    await vi.advanceTimersByTimeAsync(1000);
    expect(host.saved()).toHaveLength(1);
    expect(setStatus).not.toHaveBeenCalled();
  });
});
