// A batch that is safe to start: a roll's worth asks first, unequal row areas are flagged and ask,
// pasted spreadsheet columns fill both areas, and filling over rows asks first.
import { afterEach, describe, expect, test, vi } from "vitest";
import { userEvent } from "vitest/browser";
import {
  click,
  control,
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

const rows = (count: number, name: string) =>
  Array.from({ length: count }, (_, i) => `${name}${i + 1}`).join("\n");

const printer = () =>
  new RecordingBridge({
    print_label: () => ({ target: "127.0.0.1:9100", bytes: 1, message: "sent" }),
  });

const dialogText = () => document.querySelector("dialog[open]")?.textContent ?? null;
async function answer(caption: string) {
  const found = [...document.querySelectorAll<HTMLButtonElement>("dialog[open] button")].find(
    (b) => b.textContent === caption,
  );
  if (!found) throw new Error(`no dialog button ${caption}`);
  found.click();
  await settle();
}

async function loadRows(top: number, bottom: number) {
  await showSection("Batch");
  await setValue(control<HTMLTextAreaElement>("Top text rows"), rows(top, "t"));
  await setValue(control<HTMLTextAreaElement>("Bottom text rows"), rows(bottom, "b"));
}

describe("a batch of more than 50 labels", () => {
  test("asks with the count and the tape; Cancel and Esc print nothing, yes prints all", async () => {
    const bridge = printer();
    await mountWorkspace(bridge);
    await loadRows(51, 51);
    await click("Print All Loaded");
    expect(dialogText()).toContain("This prints 51 labels: about 1.6 m of 62 mm tape.");
    await answer("Cancel");
    await click("Print All Loaded");
    await userEvent.keyboard("{Escape}");
    await settle();
    expect(dialogText()).toBeNull();
    expect(bridge.callsOf("print_label")).toHaveLength(0);
    await click("Print All Loaded");
    await answer("Print 51 Labels");
    await vi.waitFor(() => expect(statusText()).toBe("Batch complete: sent 51 labels."));
    expect(bridge.callsOf("print_label")).toHaveLength(51);
  });

  test("50 labels start at once", async () => {
    const bridge = printer();
    await mountWorkspace(bridge);
    await loadRows(50, 50);
    await click("Print All Loaded");
    expect(dialogText()).toBeNull();
    await vi.waitFor(() => expect(statusText()).toBe("Batch complete: sent 50 labels."));
  });
});

describe("row areas of different lengths", () => {
  test("are flagged with their counts, and printing asks whether to go on", async () => {
    const bridge = printer();
    await mountWorkspace(bridge);
    await loadRows(3, 5);
    const flag =
      "Top text rows has 3 rows, Bottom text rows 5 rows: labels 4 to 5 get an empty top text beside the bottom rows.";
    expect(text(".batch-unequal")).toBe(flag);
    await click("Print All Loaded");
    expect(dialogText()).toContain(flag);
    await answer("Cancel");
    expect(bridge.callsOf("print_label")).toHaveLength(0);
    await click("Print All Loaded");
    await answer("Print 5 Labels");
    await vi.waitFor(() => expect(statusText()).toBe("Batch complete: sent 5 labels."));
    await setValue(control<HTMLTextAreaElement>("Top text rows"), rows(5, "t"));
    expect(document.querySelector(".batch-unequal")).toBeNull();
  });
});

const area = (caption: string) => control<HTMLTextAreaElement>(caption);
const fillMessage = () => text(".batch-fill-message");

describe("filling both row areas", () => {
  test("two spreadsheet columns pasted into one area fill both", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await showSection("Batch");
    const paste = (target: HTMLElement, pasted: string) => {
      const clipboardData = new DataTransfer();
      clipboardData.setData("text/plain", pasted);
      const event = new ClipboardEvent("paste", { clipboardData, bubbles: true, cancelable: true });
      target.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(paste(area("Bottom text rows"), "Bin 1\t001\r\nBin 2\t002\r\nBin 3\t003\r\n")).toBe(
      true,
    );
    await vi.waitFor(() => expect(area("Top text rows").value).toBe("Bin 1\nBin 2\nBin 3"));
    expect(area("Bottom text rows").value).toBe("001\n002\n003");
    expect(fillMessage()).toMatch(/^Filled 3 rows from the pasted columns\./);
    expect((await savedAfterEdit(bridge)).batchBottomRows).toBe("001\n002\n003");
    // One column pastes as it always did.
    expect(paste(area("Top text rows"), "just text")).toBe(false);
  });

  test("ticking First row is a header after a file is loaded applies to that file", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const input = document.querySelector<HTMLInputElement>(".batch-fill input[type=file]")!;
    const transfer = new DataTransfer();
    transfer.items.add(new File(["Name,Code\nBolt,1\nNut,2\n"], "parts.csv"));
    input.files = transfer.files;
    input.dispatchEvent(new Event("change", { bubbles: true }));
    await vi.waitFor(() => expect(area("Top text rows").value).toBe("Name\nBolt\nNut"));
    await userEvent.click(control("First row is a header"));
    await vi.waitFor(() => expect(area("Top text rows").value).toBe("Bolt\nNut"));
    expect(area("Bottom text rows").value).toBe("1\n2");
    expect(fillMessage()).toMatch(/^Filled 2 rows from parts\.csv\./);
    await userEvent.click(control("First row is a header"));
    await vi.waitFor(() => expect(area("Top text rows").value).toBe("Name\nBolt\nNut"));
    // Once the rows are edited, the choice is for the next file only.
    await setValue(area("Top text rows"), "Own");
    await userEvent.click(control("First row is a header"));
    await settle(10);
    expect(area("Top text rows").value).toBe("Own");
  });

  test("Fill Rows over rows can be undone once, while its rows are still there", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    const before = [area("Top text rows").value, area("Bottom text rows").value];
    await click("Fill Rows");
    expect(area("Top text rows").value).toBe(rows(10, "Bin "));
    await click("Undo");
    expect([area("Top text rows").value, area("Bottom text rows").value]).toEqual(before);
    expect(fillMessage()).toBe("The rows from before are back.");
    expect(document.querySelector(".batch-fill-undo")).toBeNull();
    await click("Fill Rows");
    await setValue(area("Top text rows"), "edited");
    expect(document.querySelector(".batch-fill-undo")).toBeNull();
  });
});
