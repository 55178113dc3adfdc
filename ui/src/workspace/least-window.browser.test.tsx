// The least window (1040 x 680): the Printer form fits without scrolling, the three action buttons
// share one row, the Batch section's Previous/Next row is whole and the media names are whole.
import "../style.css";
import { afterEach, beforeAll, describe, expect, test } from "vitest";
import { page } from "vitest/browser";
import { addInterfaceFont } from "../interface-font";
import {
  control,
  mountWorkspace,
  RecordingBridge,
  settle,
  showSection,
  unmountWorkspace,
} from "../testing/workspace-harness";

beforeAll(() => addInterfaceFont());
afterEach(unmountWorkspace);

const box = (element: Element) => element.getBoundingClientRect();
const one = (selector: string) => document.querySelector(selector)!;

/** How wide `text` is drawn in `element`'s font. */
function textWidth(element: Element, text: string) {
  const context = document.createElement("canvas").getContext("2d")!;
  context.font = getComputedStyle(element).font;
  return context.measureText(text).width;
}

describe.each([
  [1040, 680],
  [1220, 780],
])("at %d x %d", (width, height) => {
  async function mountAt() {
    await mountWorkspace(new RecordingBridge());
    await page.viewport(width, height);
    await document.fonts.ready;
    await settle();
  }

  test("the three action buttons share one row", async () => {
    await mountAt();
    const tops = [...document.querySelectorAll(".action-row button")].map((b) => box(b).top);
    expect(new Set(tops).size).toBe(1);
    for (const button of document.querySelectorAll(".action-row button")) {
      expect(button.scrollWidth).toBeLessThanOrEqual(button.clientWidth);
    }
  });

  test("the Printer form fits without scrolling", async () => {
    await mountAt();
    const scroll = one(".editor-scroll");
    expect(scroll.scrollHeight).toBeLessThanOrEqual(scroll.clientHeight);
  });

  test("the Batch section's Previous/Next row is whole in view", async () => {
    await mountAt();
    await showSection("Batch");
    const row = box(one(".batch-actions"));
    const view = box(one(".editor-scroll"));
    expect(row.top).toBeGreaterThanOrEqual(view.top);
    expect(row.bottom).toBeLessThanOrEqual(view.bottom);
  });

  test("the media names are whole, in the list and in the Media card", async () => {
    await mountAt();
    const select = control<HTMLSelectElement>("Media");
    for (const option of select.options) {
      const style = getComputedStyle(select);
      const room =
        select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
      expect(textWidth(select, option.textContent!), option.textContent!).toBeLessThanOrEqual(room);
    }
    const card = [...document.querySelectorAll(".stat-card")].find(
      (c) => c.querySelector(".stat-caption")?.textContent === "Media",
    )!;
    const value = card.querySelector(".stat-value")!;
    expect(value.scrollWidth).toBeLessThanOrEqual(value.clientWidth);
  });
});
