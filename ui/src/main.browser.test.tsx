// The page against its window: it fits at every size from the least up, with the status line
// whole and a long status cut with an ellipsis.
import "./style.css";
import { afterEach, beforeAll, describe, expect, test } from "vitest";
import { page } from "vitest/browser";
import {
  mountWorkspace,
  RecordingBridge,
  settle,
  statusText,
  unmountWorkspace,
} from "./testing/workspace-harness";
import { addInterfaceFont } from "./interface-font";

beforeAll(() => addInterfaceFont());
afterEach(unmountWorkspace);

const rect = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();

describe.each([
  [1220, 780],
  [1040, 680],
])("at %d × %d", (width, height) => {
  async function mountAt() {
    // A load failure puts one of the longest texts the program shows on the status line.
    const bridge = new RecordingBridge().on("load_config", () => {
      throw `Could not read /home/someone/.config/com.varnel.ql820/config.properties: ${"stream did not contain valid UTF-8 ".repeat(6)}`;
    });
    await mountWorkspace(bridge);
    await page.viewport(width, height);
    await settle();
  }

  test("the page fits the window without scrolling, the card 16 px from every edge", async () => {
    await mountAt();
    const root = document.documentElement;
    expect([root.scrollWidth, root.scrollHeight]).toEqual([width, height]);
    const shell = rect(".app-shell");
    expect([shell.left, shell.top, shell.right, shell.bottom]).toEqual([
      16,
      16,
      width - 16,
      height - 16,
    ]);
  });

  test("the status line lies wholly inside the card and the window, one line high", async () => {
    await mountAt();
    const bar = rect(".status-bar");
    expect(bar.bottom).toBeLessThanOrEqual(Math.min(rect(".app-shell").bottom, window.innerHeight));
    expect(bar.top).toBeGreaterThan(rect(".content-grid").bottom - 1);
    expect(bar.height).toBeGreaterThanOrEqual(38);
    expect(bar.height).toBeLessThan(41);
  });

  test("a long status is cut with an ellipsis and shown whole as its tooltip", async () => {
    await mountAt();
    const bar = document.querySelector<HTMLElement>(".status-bar")!;
    expect(statusText()).toMatch(/^Could not load config\.properties: /);
    expect(bar.scrollWidth).toBeGreaterThan(bar.clientWidth);
    // The ellipsis is drawn only where the text sits directly in a block that clips it.
    const style = getComputedStyle(bar);
    expect([style.display, style.textOverflow, style.whiteSpace, style.overflowX]).toEqual([
      "block",
      "ellipsis",
      "nowrap",
      "hidden",
    ]);
    expect(bar.title).toBe(statusText());
  });
});
