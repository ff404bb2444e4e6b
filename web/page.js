// The page's own script. web/build.sh puts it into the page's one module
// script right after capsum.mjs, whose functions it calls directly. Every
// rule is the module's: the page only shows what it gives.

const byId = (id) => document.getElementById(id);
const amount = byId("amount");
const capitals = byId("capitals");
const amountError = byId("amount-error");
const copyStatus = byId("copy-status");

// The key filter of the program's amount box: digits, "-" and "." get
// through the keyboard; pasting and dropping are not filtered, and neither is
// the editing that arrives as commands (Delete, Backspace, the arrows, undo).
const amountCharacters = /^[0-9.\-]*$/;
amount.addEventListener("beforeinput", (event) => {
  if (event.inputType === "insertText" && event.data !== null && !amountCharacters.test(event.data)) {
    event.preventDefault();
  }
});
// An input method's composition cannot be refused beforehand: what it leaves
// that the filter would not have let through is taken out again.
amount.addEventListener("compositionend", (event) => {
  const text = event.data || "";
  const end = amount.selectionStart;
  const start = end - text.length;
  if (start < 0 || amount.value.slice(start, end) !== text) return;
  const kept = Array.from(text).filter((c) => amountCharacters.test(c)).join("");
  if (kept !== text) amount.setRangeText(kept, start, end, "end");
});
// The writing style: four choices, each the module's option of the same
// name, remembered in this browser between visits (where it keeps nothing,
// as in a private window, each visit starts with the window's style).
const styleKey = "capsum.style";
const styleBoxes = ["unit", "closing", "opening", "rounding"].map((name) => [name, byId(`style-${name}`)]);

function chosenStyle() {
  return Object.fromEntries(styleBoxes.map(([name, box]) => [name, box.value]));
}

function restoreStyle() {
  let saved = null;
  try {
    saved = JSON.parse(localStorage.getItem(styleKey) ?? "null");
  } catch {
    return;
  }
  if (saved === null || typeof saved !== "object") return;
  for (const [name, box] of styleBoxes) {
    // Only a value the box offers: anything else leaves the window's.
    if (Array.from(box.options, (option) => option.value).includes(saved[name])) box.value = saved[name];
  }
}

function saveStyle() {
  try {
    localStorage.setItem(styleKey, JSON.stringify(chosenStyle()));
  } catch {
    // Nowhere to keep it: it holds for this visit.
  }
}

restoreStyle();
// Another style: saved, and what is shown written again in it.
byId("style-form").addEventListener("change", () => {
  saveStyle();
  if (capitals.value !== "") convert();
  if (!batchTable.hidden) convertColumn();
  if (!checkTable.hidden) checkColumn();
});
byId("style-form").addEventListener("submit", (event) => event.preventDefault());

// A message about text that has since changed is cleared.
amount.addEventListener("input", () => showError(""));

function showError(message) {
  amountError.textContent = message;
  amountError.hidden = message === "";
  if (message === "") amount.removeAttribute("aria-invalid");
  else amount.setAttribute("aria-invalid", "true");
}

// 转换: an empty box does nothing; otherwise the capitals replace what the
// output held, or the message appears beside the box, which keeps its text
// (and the output keeps the capitals it had).
function convert() {
  const text = amount.value;
  if (text === "") return;
  try {
    capitals.value = toCapitals(text, chosenStyle());
    showError("");
  } catch (error) {
    if (!(error instanceof CapsumError)) throw error;
    showError(error.message);
  }
  copyStatus.textContent = "";
}

byId("convert-form").addEventListener("submit", (event) => {
  event.preventDefault();
  convert();
});

// Alt+J and Alt+D move to the boxes, selecting their text; Alt+C converts
// and leaves the focus where it is.
const shortcuts = {
  KeyC: convert,
  KeyJ: () => selectAll(amount),
  KeyD: () => selectAll(capitals),
};
document.addEventListener("keydown", (event) => {
  if (!event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const action = shortcuts[event.code];
  if (action === undefined) return;
  event.preventDefault();
  action();
});

function selectAll(box) {
  box.focus();
  box.select();
}

async function copyText(text, status) {
  try {
    await navigator.clipboard.writeText(text);
    status.textContent = "已复制";
  } catch {
    status.textContent = "无法写入剪贴板:请选中后按 Ctrl+C";
  }
}

byId("copy").addEventListener("click", () => {
  if (capitals.value === "") return;
  copyText(capitals.value, copyStatus);
});

// The column: one amount per line, into a table of amount and capitals (the
// message in place of the capitals where a line fails); copied as
// tab-separated lines, as the table shows them.
const batchInput = byId("batch-input");
const batchTable = byId("batch-table");
const batchCopy = byId("batch-copy");
const batchStatus = byId("batch-status");
let batchRows = [];

byId("batch-convert").addEventListener("click", () => convertColumn());

function convertColumn() {
  const { amounts, texts, errors } = convertMany(batchInput.value, chosenStyle());
  batchRows = texts.map((text, i) => [amounts[i], text]);
  const failed = errors.filter((kind) => kind !== null).length;
  fillTable(batchTable, batchRows.map(([figure, text], i) => ({
    cells: [[figure, "amount"], [text, "result"]],
    failed: errors[i] !== null,
  })));
  batchCopy.disabled = batchRows.length === 0;
  batchStatus.textContent = `${texts.length} 行` + (failed > 0 ? `,其中 ${failed} 行无法转换` : "");
}

batchCopy.addEventListener("click", () => {
  copyText(batchRows.map((row) => row.join("\t")).join("\n") + "\n", batchStatus);
});

// The check: each line a figure, a tab and the capitals written for it (two
// columns pasted from a spreadsheet), marked with its verdict; where the
// capitals are not capsum's own, what capsum writes is shown beside it.
const verdictWords = { "ok": "一致", "same-amount": "金额相同", "mismatch": "不符", "error": "错误" };
const checkInput = byId("check-input");
const checkTable = byId("check-table");
const checkStatus = byId("check-status");

byId("check-run").addEventListener("click", () => checkColumn());

function checkColumn() {
  const counts = { "ok": 0, "same-amount": 0, "mismatch": 0, "error": 0 };
  const rows = checkMany(checkInput.value, chosenStyle()).map(({ figure, capitals: written, verdict, expected, message }) => {
    if (verdict === null) return { cells: [[figure, "amount"], [written, "capitals"], ["", "verdict"]] };
    counts[verdict]++;
    const detail = verdict === "error" ? message : verdict === "ok" ? "" : `应为 ${expected}`;
    const mark = verdictWords[verdict] + (detail === "" ? "" : `:${detail}`);
    return { cells: [[figure, "amount"], [written, "capitals"], [mark, `verdict verdict-${verdict}`]], verdict };
  });
  fillTable(checkTable, rows);
  checkStatus.textContent = Object.entries(counts)
    .filter(([, n]) => n > 0)
    .map(([verdict, n]) => `${verdictWords[verdict]} ${n} 行`)
    .join(",");
}

function fillTable(table, rows) {
  const body = table.tBodies[0];
  const fragment = document.createDocumentFragment();
  for (const row of rows) {
    const tr = document.createElement("tr");
    if (row.failed) tr.className = "failed";
    if (row.verdict) tr.dataset.verdict = row.verdict;
    for (const [text, className] of row.cells) {
      const td = document.createElement("td");
      td.className = className;
      td.textContent = text;
      tr.append(td);
    }
    fragment.append(tr);
  }
  body.replaceChildren(fragment);
  table.hidden = rows.length === 0;
}

selectAll(amount);
// Ready: the tests wait for this.
document.documentElement.dataset.ready = "true";
