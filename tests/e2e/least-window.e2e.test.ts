// The real window at its least size (1040 x 680), at the normal scale and at twice it
// (GDK_SCALE=2): nothing a user needs is cut, overlapped or scrolled away.
import { afterAll, beforeAll, describe, expect, it } from "vitest";

import { startLindra, type RunningLindra } from "./rig/lindra";
import { workspacePage } from "./rig/page";
import { waitUntil } from "./rig/wait";

interface Layout {
  client: [number, number];
  scale: number;
  actionRows: number;
  buttonsWhole: boolean;
  formScrolls: boolean;
  batchRowWhole: boolean;
  mediaListWhole: boolean;
  mediaCardWhole: boolean;
  overlaps: string[];
}

/** Measured in the page: the Printer section, then the Batch section. */
const MEASURE = `
  const click = (text) => [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === text).click();
  const box = (e) => e.getBoundingClientRect();
  const frame = () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
  click("Printer");
  await frame();
  const buttons = [...document.querySelectorAll(".action-row button")];
  const scroll = document.querySelector(".editor-scroll");
  const select = [...document.querySelectorAll(".field")].find((f) => f.querySelector("span").textContent === "Media").querySelector("select");
  const context = document.createElement("canvas").getContext("2d");
  context.font = getComputedStyle(select).font;
  const style = getComputedStyle(select);
  const room = select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const card = [...document.querySelectorAll(".stat-card")].find((c) => c.querySelector(".stat-caption").textContent === "Media").querySelector(".stat-value");
  // Controls of the page that must not cover one another.
  const parts = [".sidebar", ".topbar", ".editor-panel", ".preview-column", ".action-row", ".status-bar"].map((s) => [s, box(document.querySelector(s))]);
  const overlaps = [];
  for (let i = 0; i < parts.length; i++) for (let j = i + 1; j < parts.length; j++) {
    const [a, p] = parts[i], [b, q] = parts[j];
    if (p.left < q.right - 0.5 && q.left < p.right - 0.5 && p.top < q.bottom - 0.5 && q.top < p.bottom - 0.5) overlaps.push(a + " / " + b);
  }
  const layout = {
    client: [window.innerWidth, window.innerHeight],
    scale: window.devicePixelRatio,
    actionRows: new Set(buttons.map((b) => Math.round(box(b).top))).size,
    buttonsWhole: buttons.every((b) => b.scrollWidth <= b.clientWidth),
    formScrolls: scroll.scrollHeight > scroll.clientHeight,
    mediaListWhole: [...select.options].every((o) => context.measureText(o.textContent).width <= room),
    mediaCardWhole: card.scrollWidth <= card.clientWidth,
    overlaps,
  };
  click("Batch");
  await frame();
  const row = box(document.querySelector(".batch-actions"));
  const view = box(document.querySelector(".editor-scroll"));
  layout.batchRowWhole = row.top >= view.top && row.bottom <= view.bottom;
  click("Printer");
  return layout;`;

describe.each([
  ["at the normal scale", 1, {}],
  ["at twice the scale", 2, { env: { GDK_SCALE: "2" }, screen: "2600x1800x24" }],
])("the least window %s", (_name, scale, options) => {
  let lindra: RunningLindra;
  beforeAll(async () => {
    lindra = await startLindra(undefined, [], options);
    await waitUntil("start", workspacePage(lindra.session).status, (s) => s === "Ready");
    // Asked smaller than it may be, the window keeps its least client area.
    await lindra.session.setWindowRect({ width: 500, height: 300 });
    await waitUntil(
      "least size",
      () => lindra.session.execute<number[]>("return [window.innerWidth, window.innerHeight]"),
      (size) => size[0] === 1040 && size[1] === 680,
    );
  });
  afterAll(() => lindra?.stop());

  it("keeps the form, the action buttons, the batch row and the media names whole", async () => {
    const layout = await lindra.session.executeAsync<Layout>(MEASURE);
    expect(layout).toEqual({
      client: [1040, 680],
      scale,
      actionRows: 1,
      buttonsWhole: true,
      formScrolls: false,
      batchRowWhole: true,
      mediaListWhole: true,
      mediaCardWhole: true,
      overlaps: [],
    });
  });
});
