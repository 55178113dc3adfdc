// Keys and names for a desktop user and for assistive technology: the print shortcuts, the section
// marked as current, and the preview's text alternative.
import { afterEach, describe, expect, test, vi } from "vitest";
import { userEvent } from "vitest/browser";
import {
  click,
  control,
  mountWorkspace,
  RecordingBridge,
  setValue,
  settle,
  showSection,
  statusText,
  unmountWorkspace,
} from "../testing/workspace-harness";
import { shortcutOf } from "./shortcuts";

afterEach(unmountWorkspace);

const printer = () =>
  new RecordingBridge({
    print_label: () => ({ target: "127.0.0.1:9100", bytes: 1, message: "Print data sent" }),
  });

describe("shortcuts", () => {
  test.each([
    [{ key: "p", ctrlKey: true }, "printDisplayed"],
    [{ key: "P", ctrlKey: true, shiftKey: true }, "printAll"],
    [{ key: "Escape" }, "cancelBatch"],
    [{ key: "q", ctrlKey: true }, undefined],
    [{ key: "p" }, undefined],
    [{ key: "p", ctrlKey: true, altKey: true }, undefined],
    [{ key: "W", ctrlKey: true, shiftKey: true }, undefined],
  ])("%j gives %s", (event, expected) => {
    expect(
      shortcutOf({ ctrlKey: false, shiftKey: false, altKey: false, metaKey: false, ...event }),
    ).toBe(expected);
  });

  test("Ctrl+P prints the label on display and Ctrl+Shift+P the batch, from any field", async () => {
    const bridge = printer();
    await mountWorkspace(bridge);
    await userEvent.click(control("Printer IP"));
    await userEvent.keyboard("{Control>}p{/Control}");
    await vi.waitFor(() => expect(statusText()).toBe("Print data sent"));
    expect(bridge.callsOf("print_label")).toHaveLength(1);
    await userEvent.keyboard("{Control>}{Shift>}P{/Shift}{/Control}");
    await vi.waitFor(() => expect(statusText()).toBe("Batch complete: sent 2 labels."));
    expect(bridge.callsOf("print_label")).toHaveLength(3);
  });

  test("Esc stops a running batch; while a question is open it answers only the question", async () => {
    const answers: ((value: unknown) => void)[] = [];
    const bridge = new RecordingBridge({
      print_label: () => new Promise((resolve) => answers.push(resolve)),
    });
    await mountWorkspace(bridge);
    await showSection("Batch");
    const rows = Array.from({ length: 60 }, (_, i) => `r${i}`).join("\n");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), rows);
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), rows);
    await userEvent.keyboard("{Control>}{Shift>}P{/Shift}{/Control}");
    await settle();
    expect(document.querySelector("dialog[open]")).not.toBeNull();
    // Ctrl+P while asked starts nothing.
    await userEvent.keyboard("{Control>}p{/Control}");
    await userEvent.keyboard("{Escape}");
    await settle();
    expect(document.querySelector("dialog[open]")).toBeNull();
    expect(bridge.callsOf("print_label")).toHaveLength(0);
    await click("Print All Loaded");
    [...document.querySelectorAll<HTMLButtonElement>("dialog[open] button")].at(-1)!.click();
    await vi.waitFor(() => expect(statusText()).toBe("Printing 1 of 60..."));
    await userEvent.keyboard("{Escape}");
    answers[0]({ message: "sent" });
    await vi.waitFor(() => expect(statusText()).toBe("Batch cancelled after 1 of 60 labels."));
    expect(bridge.callsOf("print_label")).toHaveLength(1);
  });

  test("the print buttons carry their keys as hints", async () => {
    await mountWorkspace(new RecordingBridge());
    const buttons = [...document.querySelectorAll<HTMLButtonElement>(".action-row button")];
    expect(buttons.map((b) => [b.title, b.getAttribute("aria-keyshortcuts")])).toEqual([
      ["", null],
      ["Print Displayed (Ctrl+P)", "Control+P"],
      ["Print All Loaded (Ctrl+Shift+P)", "Control+Shift+P"],
    ]);
  });
});

describe("for assistive technology", () => {
  test("the current section is marked aria-current", async () => {
    await mountWorkspace(new RecordingBridge());
    const current = () =>
      [...document.querySelectorAll(".nav-item[aria-current=page]")].map((b) => b.textContent);
    expect(current()).toEqual(["Printer"]);
    await showSection("QR Code");
    expect(current()).toEqual(["QR Code"]);
  });

  test("the preview says the label's texts and size", async () => {
    await mountWorkspace(new RecordingBridge());
    const canvas = document.querySelector("canvas.label-canvas")!;
    expect(canvas.getAttribute("role")).toBe("img");
    expect(canvas.getAttribute("aria-label")).toBe(
      "Label preview, 696 x 300 dots. Headline: PN-T1. Top text: 32mm end mill cutter. " +
        "Bottom text: PN-T1. QR code: PN-T1.",
    );
    await showSection("Batch");
    await click("Next");
    expect(canvas.getAttribute("aria-label")).toContain("Top text: 5mm cutting saw.");
  });
});
