/*
 * Supplies the two texts a self-check run depends on: the JavaScript that exercises the page, and
 * the keys typed as its window closes. The script is a fixed template whose marks are replaced by
 * the run's numbers. It calls the bridge commands one after another, collects the outcomes in one
 * report, and posts that report last, when the text field has been given the focus. The key text
 * depends on the run number alone, so the typing process and the checking process build the same
 * string.
 */
#include "self_check_page.h"

namespace lindra::self_check {

std::string pageScript(int closedPort, int printerPort, int run) {
  // settle turns a rejected call into an ok: false entry, so one failing command does not stop the
  // rest. The small settings are saved again after the 5 MB round trip, so the large text does not
  // stay in the file.
  std::string script = R"JS((async () => {
  const CLOSED_PORT = @CLOSED@, PRINTER_PORT = @PRINTER@, RUN = @RUN@;
  const report = {};
  const settle = (promise) =>
    promise.then((value) => ({ ok: true, value }), (error) => ({ ok: false, error: String(error) }));
  const invoke = (command, args) => settle(window.hostBridge.invoke(command, args));
  report.origin = location.origin;
  report.isSecureContext = window.isSecureContext;
  for (let i = 0; i < 50 && !document.querySelector("#root > *"); i += 1) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  report.interfaceBuilt = !!document.querySelector("#root > *");
  report.load = await invoke("load_config", {});
  const contents = "printerIp=127.0.0.1\nprinterPort=" + PRINTER_PORT + "\n";
  report.save = await invoke("save_config", { contents });
  const back = await invoke("load_config", {});
  report.loadAfterSave = { ok: back.ok, same: back.value === contents };
  report.testConnectionClosedPort = await invoke("test_connection", { ip: "127.0.0.1", port: CLOSED_PORT });
  const imageData = new Uint8Array(720 * 300 * 4).fill(255);
  imageData.set([0, 0, 0, 255], 0);
  report.print = await invoke("print_label", {
    request: {
      config: { printerIp: "127.0.0.1", printerPort: PRINTER_PORT, designWidthInches: 2.4,
                designHeightInches: 1, dpi: 300, media: "CONTINUOUS_62_BLACK_RED", autoCut: true,
                continuousFeedMarginDots: 35 },
      imageData, width: 720, height: 300,
    },
  });
  const big = "x".repeat(5 * 1024 * 1024);
  const started = performance.now();
  const saved = await invoke("save_config", { contents: big });
  const loaded = await invoke("load_config", {});
  report.roundTrip5MB = { ok: saved.ok && loaded.ok && loaded.value === big, ms: Math.round(performance.now() - started) };
  await invoke("save_config", { contents });
  report.windowOpenRefused = window.open("https://example.com/") === null;
  report.storageBefore = localStorage.getItem("lindra-self-check");
  localStorage.setItem("lindra-self-check", "run-" + RUN);
  report.documentHasFocus = document.hasFocus();
  // Top Text's text, selected, for the keys the self-check types just before it closes the window.
  const nav = [...document.querySelectorAll(".side-nav .nav-item")].find((item) => item.textContent.trim() === "Top Text");
  if (nav) nav.click();
  await new Promise((resolve) => setTimeout(resolve, 200));
  const field = [...document.querySelectorAll(".field")].find((f) => f.querySelector("span")?.textContent === "Text");
  const control = field ? field.querySelector("input, textarea") : null;
  if (control) {
    control.focus();
    control.select();
  }
  report.topTextFocused = control !== null && document.activeElement === control;
  window.chrome.webview.postMessage(JSON.stringify(report));
})();)JS";
  // Replaces the first occurrence only, which is enough because each mark stands in the template
  // once. A mark missing from the template would make replace throw std::out_of_range.
  const auto put = [&script](const std::string& mark, int value) {
    script.replace(script.find(mark), mark.size(), std::to_string(value));
  };
  put("@CLOSED@", closedPort);
  put("@PRINTER@", printerPort);
  put("@RUN@", run);
  return script;
}

std::string keysTypedAtClose(int run) {
  // For run 1 the prefix has 16 characters, and four rounds of 36 bring it to exactly 160. A
  // two-digit run reaches 161, and the final substr cuts it back.
  std::string text = "keys-at-close-" + std::to_string(run) + "-";
  while (text.size() < 160) text += "abcdefghijklmnopqrstuvwxyz0123456789";
  return text.substr(0, 160);
}

}  // namespace lindra::self_check
