// "Find Printers" in the Printer section, against a recording stand-in of the host: nothing is
// asked before the click, the rows show what the search found (a name that is markup as its
// characters), "Use" points the settings at a printer and is saved, and an empty search says what
// was tried.
import { afterEach, describe, expect, test } from "vitest";
import type { SearchAnswer } from "../host";
import {
  button,
  control,
  deferred,
  mountWorkspace,
  RecordingBridge,
  savedAfterEdit,
  setValue,
  settle,
  unmountWorkspace,
} from "../testing/workspace-harness";

afterEach(unmountWorkspace);

const HOSTILE = "<img src=x onerror=alert(1)>";

const found: SearchAnswer = {
  printers: [
    {
      name: "Brother QL-820NWB",
      model: "QL-820NWB",
      address: "192.0.2.10",
      port: 9100,
      roll: "62 mm continuous tape",
      state: "ready",
      foundBy: ["DNS-SD", "SNMP"],
    },
    {
      name: HOSTILE,
      model: "QL-810W",
      address: "192.0.2.30",
      port: 9101,
      roll: "",
      state: "",
      foundBy: ["DNS-SD"],
    },
  ],
  dnsSd: { service: "_pdl-datastream._tcp", problem: null },
  snmp: { targets: ["192.0.2.255"], problem: null },
};

const nothing = (dnsSdProblem: string | null, targets: string[]): SearchAnswer => ({
  printers: [],
  dnsSd: { service: "_pdl-datastream._tcp", problem: dnsSdProblem },
  snmp: { targets, problem: null },
});

/** Each found printer's facts, in the order they are shown, and its Use button (or "In use"). */
const FIELDS = [
  ".found-name",
  ".found-model",
  ".found-address",
  ".found-roll",
  ".found-state",
  ".found-by",
  ".found-head button, .found-in-use",
];

function rows(): string[][] {
  return [...document.querySelectorAll(".found-printer")].map((row) =>
    FIELDS.map((field) => row.querySelector(field)?.textContent ?? ""),
  );
}

function finderText(): string {
  return document.querySelector(".printer-finder")?.textContent ?? "";
}

describe("Find Printers", () => {
  test("asks with the SNMP community of the Advanced settings", async () => {
    const bridge = new RecordingBridge({ find_printers: () => found });
    await mountWorkspace(bridge);
    await setValue(control("SNMP community"), "site-7");
    button("Find Printers").click();
    await settle();
    expect(bridge.callsOf("find_printers").map((call) => call.args)).toEqual([
      { community: "site-7" },
    ]);
  });

  test("asks nothing before the click, then lists each printer with how it was found", async () => {
    const answer = deferred<SearchAnswer>();
    const bridge = new RecordingBridge({ find_printers: () => answer.promise });
    await mountWorkspace(bridge);
    expect(bridge.callsOf("find_printers")).toHaveLength(0);

    button("Find Printers").click();
    await settle();
    expect(button("Find Printers").disabled).toBe(true);
    expect(finderText()).toContain("Searching the local network for QL printers...");
    answer.resolve(found);
    await settle();

    expect(bridge.callsOf("find_printers")).toHaveLength(1);
    expect(button("Find Printers").disabled).toBe(false);
    expect(rows()).toEqual([
      [
        "Brother QL-820NWB",
        "QL-820NWB",
        "192.0.2.10:9100",
        "62 mm continuous tape",
        "ready",
        "found by DNS-SD and SNMP",
        "Use",
      ],
      [
        HOSTILE,
        "QL-810W",
        "192.0.2.30:9101",
        "roll not reported",
        "state not reported",
        "found by DNS-SD",
        "Use",
      ],
    ]);
    // The name is text: no element was made of it, and nothing ran.
    expect(document.querySelector(".found-printers img")).toBeNull();
    expect(
      [...document.querySelectorAll(".found-name")].map((name) => name.childElementCount),
    ).toEqual([0, 0]);
  });

  test("Use sets the printer's address and port, saved like any edit", async () => {
    const bridge = new RecordingBridge({ find_printers: () => found });
    await mountWorkspace(bridge);
    button("Find Printers").click();
    await settle();
    document
      .querySelector<HTMLButtonElement>(`button[aria-label="Use ${HOSTILE} (192.0.2.30)"]`)!
      .click();
    const saved = await savedAfterEdit(bridge);
    expect(saved.printerIp).toBe("192.0.2.30");
    expect(saved.printerPort).toBe(9101);
    expect(control("Printer IP").value).toBe("192.0.2.30");
    expect(control("Raw TCP port").value).toBe("9101");
    expect(document.querySelector(".connection-pill")?.textContent).toBe("192.0.2.30:9101");
    // The row in use says so instead of offering Use again.
    expect(rows()[1][6]).toBe("In use");
  });

  test("a search that finds nothing says what it tried and what to check", async () => {
    const cases: [SearchAnswer, string, string[]][] = [
      [
        nothing(null, ["192.0.2.255"]),
        "No QL printer answered a DNS-SD search for _pdl-datastream._tcp or an SNMP query to 192.0.2.255: check that the printer is switched on and on the same network as this computer, with SNMP enabled; you can still type its address into Printer IP.",
        [],
      ],
      [
        nothing("no Avahi daemon is running", ["192.0.2.255", "198.51.100.255"]),
        "No QL printer answered an SNMP query to 192.0.2.255, 198.51.100.255: check that the printer is switched on and on the same network as this computer, with SNMP enabled; you can still type its address into Printer IP.",
        ["DNS-SD could not search (no Avahi daemon is running); the SNMP search still ran."],
      ],
      [
        nothing("no Avahi daemon is running", []),
        "No search could run (no network to search), so no printer was found: check that the printer is switched on and on the same network as this computer, with SNMP enabled; you can still type its address into Printer IP.",
        [
          "DNS-SD could not search (no Avahi daemon is running); the SNMP search still ran.",
          "No network interface was up for the SNMP query.",
        ],
      ],
    ];
    for (const [answer, sentence, footnotes] of cases) {
      const bridge = new RecordingBridge({ find_printers: () => answer });
      await mountWorkspace(bridge);
      button("Find Printers").click();
      await settle();
      expect(document.querySelector(".found-printers .finder-note")?.textContent).toBe(sentence);
      expect([...document.querySelectorAll(".finder-footnote")].map((n) => n.textContent)).toEqual(
        footnotes,
      );
      unmountWorkspace();
    }
  });

  test("a footnote says when DNS-SD could not search, under the printers SNMP found", async () => {
    const bridge = new RecordingBridge({
      find_printers: () => ({
        ...found,
        printers: [found.printers[0]],
        dnsSd: { service: "_pdl-datastream._tcp", problem: "no Avahi daemon is running" },
      }),
    });
    await mountWorkspace(bridge);
    button("Find Printers").click();
    await settle();
    expect(rows()).toHaveLength(1);
    expect(document.querySelector(".finder-footnote")?.textContent).toBe(
      "DNS-SD could not search (no Avahi daemon is running); the SNMP search still ran.",
    );
  });

  test("a search the host refuses says why, and can be tried again", async () => {
    const bridge = new RecordingBridge({
      find_printers: (_args, call) => {
        if (call === 0) throw "This copy of the program cannot search the network.";
        return found;
      },
    });
    await mountWorkspace(bridge);
    button("Find Printers").click();
    await settle();
    expect(finderText()).toContain(
      "Search failed: This copy of the program cannot search the network.",
    );
    button("Find Printers").click();
    await settle();
    expect(rows()).toHaveLength(2);
  });
});
