import { render } from "preact";
import { addInterfaceFont } from "./interface-font";
import { Workspace } from "./workspace/workspace";
import "./style.css";

// Marks for the start-up benchmark: when the script began and when the first page was built
// (the preview is drawn synchronously within that render).
performance.mark("lindra-script-start");
addInterfaceFont();
render(<Workspace />, document.getElementById("root")!);
performance.mark("lindra-first-render");
