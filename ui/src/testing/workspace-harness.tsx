// Test rig for the workspace in a real browser: a recording stand-in for the injected host bridge
// and small queries by caption and button text.
import { render } from "preact";
import { expect, vi } from "vitest";
import { page } from "vitest/browser";
import { host } from "../host";
import { renderLabel } from "../render";
import { defaultSettings, normalizeSettings, type LabelSettings } from "../settings";
import { parseSettings, serializeSettings } from "../settings/properties";
import { beginStartupLoad, SETTINGS_WAIT_MS } from "../workspace/startup-load";
import { Workspace } from "../workspace/workspace";

export interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
}

type Handler = (args: Record<string, unknown>, call: number) => unknown;

/** A pending answer that the test settles by hand. */
export interface Deferred<T = unknown> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

export class RecordingBridge {
  readonly calls: RecordedCall[] = [];
  private readonly handlers = new Map<string, Handler>();

  constructor(handlers: Record<string, Handler> = {}) {
    this.on("load_config", () => null);
    this.on("save_config", () => "/tmp/config.properties");
    for (const [command, handler] of Object.entries(handlers)) this.on(command, handler);
  }

  on(command: string, handler: Handler): this {
    this.handlers.set(command, handler);
    return this;
  }

  /** The stand-in's invoke: records the call, then answers (a thrown value rejects). */
  invoke = (command: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    const call = this.calls.filter((c) => c.command === command).length;
    this.calls.push({ command, args });
    const handler = this.handlers.get(command);
    if (!handler) return Promise.reject(`Command ${command} not found`);
    try {
      return Promise.resolve(handler(args, call));
    } catch (error) {
      return Promise.reject(error);
    }
  };

  callsOf(command: string): RecordedCall[] {
    return this.calls.filter((c) => c.command === command);
  }
}

let container: HTMLElement | undefined;

export function unmountWorkspace() {
  if (container) {
    render(null, container);
    container.remove();
    container = undefined;
  }
  delete window.hostBridge;
}

export interface MountOptions {
  /** The web view storage the start-up load reads an older record from; none unless given. */
  storage?: Pick<Storage, "getItem"> | null;
  /** How long the first render waits for the settings; short to put the page up before the answer. */
  settingsWaitMs?: number;
  /** Runs right after the first render, before the page's effects: what its first frame shows. */
  firstFrame?: () => void;
}

/**
 * Mounts the workspace as the program starts it, with `bridge` injected as window.hostBridge: the
 * settings load goes through the bridge and the page is built once it has ended or the wait is
 * over. Gives that load.
 */
export async function mountWorkspace(
  bridge: RecordingBridge,
  { storage = null, settingsWaitMs = SETTINGS_WAIT_MS, firstFrame }: MountOptions = {},
) {
  unmountWorkspace();
  await page.viewport(1220, 780);
  window.hostBridge = { invoke: bridge.invoke };
  const startup = await beginStartupLoad(host, storage, settingsWaitMs);
  container = document.createElement("div");
  document.body.append(container);
  render(<Workspace startup={startup} />, container);
  firstFrame?.();
  // The page's effects run after its first paint; the close handler is set up by one of them.
  await vi.waitFor(() => expect(window.lindraBeforeClose).toBeDefined());
  await settle(5);
  return startup;
}

/** Lets promises and Preact's deferred renders run. */
export async function settle(rounds = 3) {
  for (let i = 0; i < rounds; i += 1) await new Promise((resolve) => setTimeout(resolve, 0));
}

export function root(): HTMLElement {
  if (!container) throw new Error("workspace not mounted");
  return container;
}

/** The control under the caption `caption` in the shown panel. */
export function control<T extends HTMLElement = HTMLInputElement>(caption: string): T {
  const fields = [...root().querySelectorAll<HTMLElement>(".field, .toggle-row")];
  const field = fields.find((f) => f.querySelector("span")?.textContent === caption);
  const input = field?.querySelector<T>("input, select, textarea");
  if (!input) throw new Error(`no control captioned "${caption}"`);
  return input;
}

/** The note under a field's control (why a value is not used), or null when it has none. */
export function fieldNote(caption: string): string | null {
  const field = control(caption).closest(".field");
  return field?.querySelector(".field-note")?.textContent ?? null;
}

export function button(text: string): HTMLButtonElement {
  const found = [...root().querySelectorAll("button")].find((b) => b.textContent?.trim() === text);
  if (!found) throw new Error(`no button "${text}"`);
  return found;
}

export function text(selector: string): string {
  return root().querySelector(selector)?.textContent ?? "";
}

export const statusText = () => text(".status-bar");

export async function click(name: string) {
  button(name).click();
  await settle();
}

export function previewCanvas(): HTMLCanvasElement {
  return root().querySelector<HTMLCanvasElement>("canvas.label-canvas")!;
}

/** Sets a text control's value as typing would and fires its input event. */
export async function setValue(element: HTMLInputElement | HTMLTextAreaElement, value: string) {
  element.value = value;
  element.dispatchEvent(new Event("input", { bubbles: true }));
  await settle();
}

export async function choose(select: HTMLSelectElement, optionLabel: string) {
  const index = [...select.options].findIndex((o) => o.textContent === optionLabel);
  if (index < 0) throw new Error(`no option "${optionLabel}"`);
  select.selectedIndex = index;
  select.dispatchEvent(new Event("change", { bubbles: true }));
  await settle();
}

/** The settings file text for the defaults with `change` applied. */
export function fileWith(change: (settings: LabelSettings) => void): string {
  const settings = defaultSettings();
  change(settings);
  return serializeSettings(settings);
}

/** The record carried by the latest `save_config` call. */
export function lastSaved(bridge: RecordingBridge): LabelSettings {
  const saves = bridge.callsOf("save_config");
  if (saves.length === 0) throw new Error("nothing saved yet");
  return normalizeSettings(parseSettings(saves[saves.length - 1].args.contents as string));
}

/** Waits until an autosave has carried the latest state. */
export async function savedAfterEdit(bridge: RecordingBridge) {
  const before = bridge.callsOf("save_config").length;
  await vi.waitFor(() => expect(bridge.callsOf("save_config").length).toBeGreaterThan(before), {
    timeout: 2000,
  });
  return lastSaved(bridge);
}

/** A label drawn by the renderer into a fresh raster, as RGBA bytes. */
export function drawnPixels(prepared: LabelSettings): Uint8ClampedArray {
  const canvas = document.createElement("canvas");
  renderLabel(canvas, prepared);
  return canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
}

export function canvasPixels(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
}

/** The default record with the given texts in its two text blocks, prefixes applied by hand. */
export function defaultLabelWithTexts(topText: string, bottomText: string): LabelSettings {
  const label = defaultSettings();
  label.topText.text = topText;
  label.bottomText.text = "PN-T" + bottomText;
  label.qrText = "PN-T" + bottomText;
  return label;
}

export function samePixels(a: Uint8ClampedArray, b: Uint8ClampedArray): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

export const showSection = click;
