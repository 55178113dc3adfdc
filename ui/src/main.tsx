import { render } from "preact";
import { Workspace } from "../workspace/Workspace";
import "./style.css";

render(<Workspace />, document.getElementById("root")!);
