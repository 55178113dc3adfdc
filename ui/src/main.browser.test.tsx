// The page against its window: it fits at every size from the least up, with the status line
// whole, a long status cut with an ellipsis and a failure wrapped.
import "./style.css";
import { afterEach, beforeAll, describe, expect, test, vi } from "vitest";
import { page } from "vitest/browser";
import {
  button,
  mountWorkspace,
  RecordingBridge,
  settle,
  statusText,
  unmountWorkspace,
} from "./testing/workspace-harness";
import { addInterfaceFont } from "./interface-font";

beforeAll(() => addInterfaceFont());
afterEach(unmountWorkspace);

/** A long status that is no failure: a print's answer naming a long host. */
async function showLongPlainStatus() {
  button("Print Displayed").click();
  await vi.waitFor(() => expect(statusText()).toMatch(/^Print data sent to /));
  await settle();
}

const rect = (selector: string) => document.querySelector(selector)!.getBoundingClientRect();

describe.each([
  [1220, 780],
  [1040, 680],
])("at %d × %d", (width, height) => {
  async function mountAt() {
    // A load failure puts one of the longest texts the program shows on the status line.
    const bridge = new RecordingBridge()
      .on("load_config", () => {
        throw `Could not read /home/someone/.config/com.varnel.ql820/config.properties: ${"stream did not contain valid UTF-8 ".repeat(6)}`;
      })
      .on("print_label", () => ({
        message: `Print data sent to ${"a-very-long-printer-name.".repeat(12)}local:9100 (9 bytes)`,
      }));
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

  test("the status line lies wholly inside the card and the window: a plain status one line high, a failure at most three", async () => {
    await mountAt();
    const inside = () => {
      const bar = rect(".status-bar");
      expect(bar.bottom).toBeLessThanOrEqual(
        Math.min(rect(".app-shell").bottom, window.innerHeight),
      );
      expect(bar.top).toBeGreaterThan(rect(".content-grid").bottom - 1);
      return bar.height;
    };
    const failureHeight = inside();
    expect(failureHeight).toBeGreaterThanOrEqual(38);
    expect(failureHeight).toBeLessThanOrEqual(62);
    await showLongPlainStatus();
    const plainHeight = inside();
    expect(plainHeight).toBeGreaterThanOrEqual(38);
    expect(plainHeight).toBeLessThan(41);
  });

  test("a long plain status is cut with an ellipsis, a failure wraps; both are whole in the tooltip", async () => {
    await mountAt();
    const bar = document.querySelector<HTMLElement>(".status-bar")!;
    expect(statusText()).toMatch(/^Could not load config\.properties: /);
    // A failure says what to check: it wraps rather than being cut.
    expect(getComputedStyle(bar).whiteSpace).toBe("normal");
    expect(bar.scrollWidth).toBeLessThanOrEqual(bar.clientWidth);
    expect(bar.title).toBe(statusText());
    await showLongPlainStatus();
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
