// The page and its editor panels: captions, derived values, batch navigation and the live preview.
import { afterEach, describe, expect, test } from "vitest";
import { page, userEvent } from "vitest/browser";
import { MEDIA_PROFILES } from "../printer/media";
import { DEFAULT_PRINTER_IP } from "../settings";
import {
  button,
  canvasPixels,
  choose,
  control,
  fieldNote,
  defaultLabelWithTexts,
  drawnPixels,
  fileWith,
  mountWorkspace,
  previewCanvas,
  RecordingBridge,
  samePixels,
  savedAfterEdit,
  setValue,
  settle,
  showSection,
  click,
  statusText,
  text,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

const previewShows = (top: string, bottom: string) =>
  samePixels(canvasPixels(previewCanvas()), drawnPixels(defaultLabelWithTexts(top, bottom)));

const counter = () => text(".batch-counter");
const stat = (caption: string) => {
  const cards = [...document.querySelectorAll(".stat-card")];
  const card = cards.find((c) => c.querySelector(".stat-caption")?.textContent === caption);
  return card?.querySelector(".stat-value")?.textContent ?? "";
};

describe("page at start with the defaults", () => {
  test("shows the frame of the page, the derived cards and the first batch pair", async () => {
    await mountWorkspace(new RecordingBridge());
    const navItems = [...document.querySelectorAll(".side-nav .nav-item")];
    expect(navItems.map((b) => b.textContent)).toEqual([
      "Printer",
      "Top Text",
      "Bottom Text",
      "QR Code",
      "Batch",
    ]);
    expect(navItems[0].classList.contains("active")).toBe(true);
    expect(text(".brand")).toContain("Lindra");
    expect(text(".brand")).toContain("Brother QL-820");
    expect(text(".brand-mark")).toHaveLength(2);
    expect(text(".sidebar-footer")).toBe("Settings saved to config.properties");
    expect(text(".topbar .eyebrow")).toBe("Label workspace");
    expect(text(".topbar h1")).toBe("Printer");
    expect(text(".connection-pill")).toBe(`${DEFAULT_PRINTER_IP}:9100`);
    expect(stat("Media")).toBe("62 mm black/red continuous tape");
    expect(stat("Canvas")).toBe("58.9 x 25.4 mm");
    expect(stat("Batch")).toBe("1 / 2");
    expect(text(".preview-header")).toContain("Live preview");
    // The default label prints dot for dot on the default roll: no note about its size.
    expect(text(".preview-header h2")).toBe("696 x 300 dots");
    expect(document.querySelector(".print-note")).toBeNull();
    expect(statusText()).toBe("Ready");
    expect([previewCanvas().width, previewCanvas().height]).toEqual([696, 300]);
    expect(previewShows("32mm end mill cutter", "1")).toBe(true);
    expect(button("Print All Loaded").disabled).toBe(false);

    await showSection("Batch");
    expect(text(".topbar h1")).toBe("Batch");
    expect(counter()).toBe("Batch: 1 / 2");
    expect(button("Previous").disabled).toBe(true);
    expect(button("Next").disabled).toBe(false);
  });

  test("each section shows its panel with its captions", async () => {
    await mountWorkspace(new RecordingBridge());
    const panels: [string, string, string[]][] = [
      [
        "Printer",
        "Network target, installed roll, and media feed settings.",
        [
          "Printer IP",
          "Raw TCP port",
          "Media",
          "Label width",
          "Label height",
          "Size unit",
          "Feed margin",
          "SNMP community",
          "SNMP port",
        ],
      ],
      [
        "Top Text",
        "Control content, typography, and dot position.",
        ["Prefix", "Text", "Font", "Style", "Size pt", "X dots", "Y dots", "Colour"],
      ],
      [
        "Bottom Text",
        "Control content, typography, and dot position.",
        ["Prefix", "Text", "Font", "Style", "Size pt", "X dots", "Y dots", "Colour"],
      ],
      [
        "QR Code",
        "QR content follows the prefixed bottom text by default.",
        ["X dots", "Y dots", "Size dots"],
      ],
      [
        "Batch",
        "Paste matching spreadsheet columns and preview each label.",
        ["Top text rows", "Bottom text rows"],
      ],
    ];
    for (const [section, description, captions] of panels) {
      await showSection(section);
      expect(text(".section-title h2")).toBe(section);
      expect(text(".section-title p")).toBe(description);
      const shown = [
        ...document.querySelectorAll(
          ".form-grid:not(.compact) > .field > span, .form-grid:not(.compact) > .field > .field-caption > span, .batch-grid > .field > span",
        ),
      ];
      expect(shown.map((s) => s.textContent)).toEqual(captions);
    }
    await showSection("Printer");
    expect(control("Auto cut after printing").checked).toBe(true);
    await showSection("Bottom Text");
    const compact = [
      // A caption with a unit beside it sits in a caption row: its first span is the caption.
      ...document.querySelectorAll(
        ".divider-card .form-grid.compact .field > .field-caption > span, .divider-card .form-grid.compact .colour-choice > span",
      ),
    ];
    expect(compact.map((s) => s.textContent)).toEqual([
      "Line X",
      "Line Y",
      "Line width",
      "Thickness",
      "Line colour",
      "Frame colour",
    ]);
    expect(control("Print divider line").checked).toBe(true);
    await showSection("Top Text");
    expect(document.querySelector(".divider-card")).toBeNull();
    await showSection("QR Code");
    expect(control("Print QR code").checked).toBe(true);
  });
});

describe("batch rows", () => {
  test.each([
    ["CR LF rows", "a\r\nb\r\n", "", 2],
    ["an empty row between others stays", "a\n\nb", "", 3],
    ["lone CR splits, trailing empty rows drop", "a\rb\n\n\n", "x", 2],
    ["the longer list decides", "a\nb\nc", "1", 3],
    ["a last row of spaces stays", "a\n  ", "", 2],
  ])("%s", async (_name, top, bottom, count) => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), top);
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), bottom);
    expect(counter()).toBe(`Batch: 1 / ${count}`);
  });

  test("three top rows and one bottom row: later pairs have an empty bottom text", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "a\nb\nc");
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), "1");
    await click("Next");
    await click("Next");
    expect(counter()).toBe("Batch: 3 / 3");
    expect(stat("Batch")).toBe("3 / 3");
    expect(button("Next").disabled).toBe(true);
    expect(previewShows("c", "")).toBe(true);
  });

  test("an emptied batch shows the panels' texts again and cannot be printed", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Batch");
    await setValue(control<HTMLTextAreaElement>("Top text rows"), "");
    await setValue(control<HTMLTextAreaElement>("Bottom text rows"), "");
    expect(counter()).toBe("Batch: 0 / 0");
    expect(stat("Batch")).toBe("0 / 0");
    expect(button("Previous").disabled).toBe(true);
    expect(button("Next").disabled).toBe(true);
    expect(button("Print All Loaded").disabled).toBe(true);
    expect(previewShows("ITEM-001", "BIN A1")).toBe(true);
  });

  test("a raw index of 7 with two pairs shows the second; Previous goes to the first", async () => {
    const bridge = new RecordingBridge({
      load_config: () => fileWith((s) => (s.batchIndex = 7)),
    });
    await mountWorkspace(bridge);
    await showSection("Batch");
    expect(counter()).toBe("Batch: 2 / 2");
    expect(previewShows("5mm cutting saw", "2")).toBe(true);
    expect(button("Next").disabled).toBe(true);
    button("Previous").click();
    await showSection("Batch");
    expect(counter()).toBe("Batch: 1 / 2");
    expect(previewShows("32mm end mill cutter", "1")).toBe(true);
  });

  test("a text edit while the batch has rows changes the settings, not the preview", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await showSection("Top Text");
    const before = canvasPixels(previewCanvas());
    await setValue(control("Text"), "CHANGED");
    expect(samePixels(canvasPixels(previewCanvas()), before)).toBe(true);
    expect((await savedAfterEdit(bridge)).topText.text).toBe("CHANGED");
    await setValue(control("Prefix"), "X-");
    expect(previewShows("X-32mm end mill cutter", "1")).toBe(true);
  });
});

describe("text sections while the batch has rows", () => {
  const note = () => text(".batch-override p");
  const dialogButton = (caption: string) =>
    [...document.querySelectorAll<HTMLButtonElement>("dialog[open] button")].find(
      (b) => b.textContent === caption,
    )!;

  test("say which row the preview shows; Edit Row opens that row in the Batch section", async () => {
    await mountWorkspace(new RecordingBridge());
    await showSection("Top Text");
    expect(note()).toBe(
      "The preview shows batch row 1 of 2. The texts here apply when the batch is empty.",
    );
    await showSection("Batch");
    await click("Next");
    await showSection("Bottom Text");
    expect(note()).toMatch(/^The preview shows batch row 2 of 2\./);
    await click("Edit Row 2");
    expect(text(".topbar h1")).toBe("Batch");
    const area = control<HTMLTextAreaElement>("Bottom text rows");
    expect(document.activeElement).toBe(area);
    expect(area.value.slice(area.selectionStart, area.selectionEnd)).toBe("2");
  });

  test("Clear Batch asks first; Cancel and Esc keep the rows, yes empties them", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await showSection("Top Text");
    await click("Clear Batch");
    expect(text("dialog[open] p")).toBe("Both row areas are emptied: 2 labels.");
    dialogButton("Cancel").click();
    await settle();
    expect(document.querySelector("dialog")).toBeNull();
    await click("Clear Batch");
    await userEvent.keyboard("{Escape}");
    await settle();
    expect(document.querySelector("dialog")).toBeNull();
    expect(note()).toMatch(/row 1 of 2/);
    await click("Clear Batch");
    dialogButton("Clear Batch").click();
    await settle();
    expect(document.querySelector(".batch-override")).toBeNull();
    const saved = await savedAfterEdit(bridge);
    expect([saved.batchTopRows, saved.batchBottomRows]).toEqual(["", ""]);
    await setValue(control("Text"), "NOW SHOWN");
    expect(previewShows("NOW SHOWN", "BIN A1")).toBe(true);
  });
});

describe("printer panel", () => {
  test("die-cut media disables the feed margin, continuous media enables it", async () => {
    await mountWorkspace(new RecordingBridge());
    const media = control<HTMLSelectElement>("Media");
    // Grouped, continuous tape first; each group in the order of the printer model's rows.
    const groups = [...media.querySelectorAll("optgroup")];
    expect(groups.map((g) => g.label)).toEqual(["Continuous tape", "Die-cut labels"]);
    expect(groups.map((g) => [...g.querySelectorAll("option")].map((o) => o.textContent))).toEqual([
      MEDIA_PROFILES.filter((p) => p.continuous).map((p) => p.label),
      MEDIA_PROFILES.filter((p) => !p.continuous).map((p) => p.label),
    ]);
    expect([...media.options].map((o) => o.textContent)).toEqual(
      expect.arrayContaining([
        "62 mm black/red continuous tape",
        "62 mm continuous (DK-22205)",
        "50 mm continuous tape",
        "29 mm continuous (DK-22210)",
        "52 x 29 mm die-cut",
        "54 x 29 mm die-cut",
        "29 × 90 mm address labels (DK-11201)",
      ]),
    );
    await choose(media, "52 x 29 mm die-cut");
    expect(control("Feed margin").disabled).toBe(true);
    expect(stat("Media")).toBe("52 x 29 mm die-cut");
    await choose(media, "50 mm continuous tape");
    expect(control("Feed margin").disabled).toBe(false);
  });

  test("1.5 in wide gives 450 x 300 dots; a cleared height shows 0, is marked and not used", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    await choose(control<HTMLSelectElement>("Size unit"), "inches");
    await setValue(control("Label width"), "1.5");
    expect(text(".preview-header h2")).toBe("450 x 300 dots");
    expect(stat("Canvas")).toBe("1.50 x 1.00 in");
    await setValue(control("Label height"), "");
    expect(control("Label height").value).toBe("0");
    expect(fieldNote("Label height")).toBe("The label height must be more than 0. Still using 1.");
    expect(text(".preview-header h2")).toBe("450 x 300 dots");
    expect([previewCanvas().width, previewCanvas().height]).toEqual([450, 300]);
    expect((await savedAfterEdit(bridge)).designHeightInches).toBe(1);
  });

  test("the pill follows the address and port as typed; a port out of range is not used", async () => {
    await mountWorkspace(new RecordingBridge());
    await setValue(control("Printer IP"), " printer.local ");
    await setValue(control("Raw TCP port"), "9200");
    expect(text(".connection-pill")).toBe(" printer.local :9200");
    // Left and edited again: 9200 is now the value from before the edit.
    control("Raw TCP port").dispatchEvent(new FocusEvent("blur"));
    await setValue(control("Raw TCP port"), "70000");
    expect(text(".connection-pill")).toBe(" printer.local :9200");
    expect(fieldNote("Raw TCP port")).toBe(
      "A port is a whole number from 1 to 65535. Still using 9200.",
    );
  });
});

describe("printer address", () => {
  test("is checked where it is typed: empty, out of range and spaces are marked, a host name is fine", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    const ip = control("Printer IP");
    const cases: [string, string | null][] = [
      ["", "Type the printer's address, such as 192.168.1.50 or its host name."],
      [
        "999.1.1.1",
        "999.1.1.1 is not an IP address: four numbers from 0 to 255 with dots between, such as 192.168.1.50.",
      ],
      ["office printer", "An address has no spaces inside it."],
      ["ql820.local", null],
      ["192.168.1.50", null],
    ];
    for (const [typed, note] of cases) {
      await setValue(ip, typed);
      expect(fieldNote("Printer IP"), typed).toBe(note);
      expect(ip.getAttribute("aria-invalid"), typed).toBe(note === null ? null : "true");
      // The text stays as typed, so nothing the user wrote is lost.
      expect(text(".connection-pill")).toBe(`${typed}:9100`);
    }
  });
});

describe("absurd numbers", () => {
  // Each value typed into each number field of every panel, one after the other: the page must
  // answer after every keystroke (a hang would stop the test here) and keep drawing the preview.
  const fields: [string, string[]][] = [
    ["Printer", ["Raw TCP port", "Label width", "Label height", "Feed margin", "SNMP port"]],
    ["Top Text", ["Size pt", "X dots", "Y dots"]],
    ["Bottom Text", ["Size pt", "X dots", "Y dots", "Line X", "Line Y", "Line width", "Thickness"]],
    ["QR Code", ["X dots", "Y dots", "Size dots"]],
  ];
  const values = ["10000000000000000", "1e20", "1e300", "1e400", "-1e300", "1e-300"];

  test("every number field takes them and the preview goes on drawing", async () => {
    const bridge = new RecordingBridge();
    await mountWorkspace(bridge);
    for (const [section, captions] of fields) {
      await showSection(section);
      for (const caption of captions) {
        const input = control(caption);
        const before = input.value;
        for (const value of values) await setValue(input, value);
        await setValue(input, before);
      }
    }
    // Back at the defaults everywhere: the preview is the default label again.
    expect(previewShows("32mm end mill cutter", "1")).toBe(true);
  });
});

describe("values a hand-edited file can hold", () => {
  test("unlisted media and style: Unknown, feed margin off, first entries shown, values kept", async () => {
    const bridge = new RecordingBridge({
      load_config: () =>
        fileWith((s) => {
          s.media = "ROLL_X";
          s.topText.fontStyle = 7;
        }),
    });
    await mountWorkspace(bridge);
    expect(stat("Media")).toBe("Unknown");
    expect(control("Feed margin").disabled).toBe(true);
    const media = control<HTMLSelectElement>("Media");
    expect(media.options[media.selectedIndex].textContent).toBe("62 mm black/red continuous tape");
    await showSection("Top Text");
    const style = control<HTMLSelectElement>("Style");
    expect(style.options[style.selectedIndex].textContent).toBe("Regular");
    await setValue(control("Font"), "Arial");
    const saved = await savedAfterEdit(bridge);
    expect([saved.media, saved.topText.fontStyle]).toEqual(["ROLL_X", 7]);
  });

  test("going from Top Text to Bottom Text shows and edits the bottom block", async () => {
    const bridge = new RecordingBridge({
      load_config: () =>
        fileWith((s) => {
          s.topPrefix = "T-";
          s.bottomPrefix = "B-";
          s.topText.fontSizePt = 20;
          s.bottomText.fontSizePt = 9;
        }),
    });
    await mountWorkspace(bridge);
    await showSection("Top Text");
    expect(control("Prefix").value).toBe("T-");
    expect(control("Size pt").value).toBe("20");
    await showSection("Bottom Text");
    expect(control("Prefix").value).toBe("B-");
    expect(control("Size pt").value).toBe("9");
    await setValue(control("Size pt"), "11");
    const saved = await savedAfterEdit(bridge);
    expect(saved.bottomText.fontSizePt).toBe(11);
    expect(saved.topText.fontSizePt).toBe(20);
  });

  test("loaded values show in the controls", async () => {
    const bridge = new RecordingBridge({
      load_config: () =>
        fileWith((s) => {
          s.printerPort = 9200;
          s.bottomPrefix = "";
          s.dividerLine.y = 150;
        }),
    });
    await mountWorkspace(bridge);
    expect(statusText()).toBe("Loaded settings from config.properties");
    expect(text(".connection-pill")).toContain(":9200");
    expect(control("Raw TCP port").value).toBe("9200");
    await showSection("Bottom Text");
    expect(control("Prefix").value).toBe("");
    expect(control("Line Y").value).toBe("150");
    expect(statusText()).toBe("Loaded settings from config.properties");
  });
});

describe("look", () => {
  test("the preview box takes the printed label's proportions; down to 1040 x 680 it stays beside the editor", async () => {
    await mountWorkspace(new RecordingBridge());
    const box = () => previewCanvas().getBoundingClientRect();
    // 696 x 300 prints dot for dot on 62 mm tape.
    expect(box().width / box().height).toBeCloseTo(696 / 300, 1);
    expect(box().width).toBeLessThanOrEqual(720);
    await setValue(control("Label height"), "50.8");
    expect([previewCanvas().width, previewCanvas().height]).toEqual([696, 600]);
    expect(box().width / box().height).toBeCloseTo(696 / 600, 1);
    await choose(control<HTMLSelectElement>("Media"), "52 x 29 mm die-cut");
    expect(box().width / box().height).toBeCloseTo(578 / 271, 1);
    const columns = () =>
      getComputedStyle(document.querySelector(".content-grid")!).gridTemplateColumns.split(" ");
    expect(columns()).toHaveLength(2);
    for (const [width, height] of [
      [1100, 780],
      [1040, 680],
    ]) {
      await page.viewport(width, height);
      await settle();
      expect(columns()).toHaveLength(2);
      const preview = box();
      const editor = document.querySelector(".editor-panel")!.getBoundingClientRect();
      expect(preview.left).toBeGreaterThan(editor.right);
      expect(preview.top).toBeGreaterThanOrEqual(0);
      expect(preview.bottom).toBeLessThanOrEqual(height);
      expect(preview.width).toBeGreaterThan(300);
    }
  });

  test("at the smallest window the Media list shows each roll's name in full", async () => {
    await mountWorkspace(new RecordingBridge());
    await page.viewport(1040, 680);
    await settle();
    const media = control<HTMLSelectElement>("Media");
    const style = getComputedStyle(media);
    const context = document.createElement("canvas").getContext("2d")!;
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    // The text's room: the list's inner width less its padding and the arrow (WebKitGTK's takes
    // some 40 px).
    const room =
      media.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight) - 40;
    const widest = Math.max(...[...media.options].map((o) => context.measureText(o.text).width));
    expect(widest).toBeLessThanOrEqual(room);
  });

  test("accent on the active section and the print buttons; disabled buttons are faded", async () => {
    await mountWorkspace(new RecordingBridge());
    const accent = "rgb(255, 79, 47)";
    expect(getComputedStyle(document.querySelector(".nav-item.active")!).backgroundColor).toBe(
      accent,
    );
    expect(getComputedStyle(button("Print Displayed")).backgroundColor).toBe(accent);
    expect(getComputedStyle(button("Test Connection")).backgroundColor).toBe("rgb(255, 255, 255)");
    await showSection("Batch");
    expect(getComputedStyle(button("Previous")).opacity).toBe("0.52");
    expect(getComputedStyle(button("Previous")).cursor).toBe("not-allowed");
  });
});
