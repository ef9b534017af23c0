-- Startup script for SciTE in the lexer test. On the first UI update after
-- the file given on the command line opens (quitting from OnOpen itself
-- hangs the editor), it styles the whole text, writes every byte's style,
-- then makes the edits listed in the file named by hue.test.edits, restyling
-- from each edit's position and writing text and styles after each. It marks
-- the buffer unmodified (the editor saves edits on quit) and quits.
-- Output, into the folder hue.test.out: N.text and N.styles (one byte per
-- text byte), N = 0 for the file as opened, 1, 2, ... after each edit;
-- "done" last. Also "lexer", the lexer SciTE chose, and "looks": how each
-- style 0-32 shows, a line each: "STYLE FORE BACK BOLD ITALIC", the colours
-- as #RRGGBB, BOLD and ITALIC 0 or 1; "menus", the Language menu's
-- entries (menu.language), the open dialog's filters (open.filter) and
-- lexilla.path, on a line each.
-- With hue.test.comments=1, after the edits, the comment commands of the
-- Edit menu, as a person gives them, on the first line of code: a line with
-- some style other than Plain and no Preprocessor, String, Character or
-- Comment (1, 3, 4, 6): Block Comment (Ctrl+Q) at the line's start, then
-- again (which uncomments); Stream Comment on the line's first styled word;
-- Box Comment on the line and the next; each undone after. The text and
-- styles after each into comment-NAME.text and .styles, the strings the
-- commands use into comment.strings (one a line); commands whose strings
-- the lexer lacks are not given (SciTE would stop on a message box).
local started = false

local function write(path, data)
  local f = assert(io.open(path, "wb"))
  f:write(data)
  f:close()
end

local function dump(folder, n)
  local length = editor.Length
  local styles = {}
  for i = 0, length - 1 do
    styles[#styles + 1] = string.char(editor.StyleAt[i])
  end
  write(folder .. "/" .. n .. ".styles", table.concat(styles))
  write(folder .. "/" .. n .. ".text", editor:GetText())
end

-- Each line of the edits file: "insert POSITION HEX" or "delete POSITION LENGTH".
local function edits(path)
  local list = {}
  local f = io.open(path, "rb")
  if not f then return list end
  for line in f:lines() do
    local op, pos, arg = line:match("^(%a+) (%d+) (%x*)$")
    if op then list[#list + 1] = {op = op, pos = tonumber(pos), arg = arg} end
  end
  f:close()
  return list
end

local function unhex(hex)
  return (hex:gsub("%x%x", function(h) return string.char(tonumber(h, 16)) end))
end

local function looks(folder)
  local function rgb(bgr)
    return string.format("#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF)
  end
  local lines = {}
  for style = 0, 32 do
    lines[#lines + 1] = string.format("%d %s %s %d %d", style, rgb(editor.StyleFore[style]),
      rgb(editor.StyleBack[style]), editor.StyleBold[style] and 1 or 0, editor.StyleItalic[style] and 1 or 0)
  end
  write(folder .. "/looks", table.concat(lines, "\n") .. "\n")
end

-- The first line fit for the comment commands (a line of code: some of it
-- styled, none of it Preprocessor, String, Character or Comment), and the
-- start and end of its first styled word; nil when there is none.
local function plainLine()
  for line = 0, editor.LineCount - 1 do
    local from, to = editor:PositionFromLine(line), editor.LineEndPosition[line]
    local keyword, keywordEnd, fit = nil, nil, true
    for i = from, to - 1 do
      local style = editor.StyleAt[i]
      if style == 1 or style == 3 or style == 4 or style == 6 then fit = false break end
      if style ~= 0 and not keywordEnd then
        keyword = keyword or i
      elseif keyword and not keywordEnd then
        keywordEnd = i
      end
    end
    if fit and keyword then return line, keyword, keywordEnd or to end
  end
end

local function comments(folder)
  local lexer = editor.LexerLanguage
  local function prop(name) return props["comment." .. name .. "." .. lexer] end
  local strings = {prop("block"), prop("stream.start"), prop("stream.end"), prop("box.start"),
                   prop("box.middle"), prop("box.end")}
  write(folder .. "/comment.strings", table.concat(strings, "\n") .. "\n")
  local line, keyword, keywordEnd = plainLine()
  if not line then
    write(folder .. "/comment.none", "")
    return
  end
  local function give(name, command, from, to)
    editor:SetSel(from, to)
    scite.MenuCommand(command)
    editor:Colourise(0, -1)
    dump(folder, "comment-" .. name)
  end
  local start = editor:PositionFromLine(line)
  if prop("block") ~= "" then
    give("block", IDM_BLOCK_COMMENT, start, start)
    give("unblock", IDM_BLOCK_COMMENT, start, start)
  end
  if prop("stream.start") ~= "" then
    give("stream", IDM_STREAM_COMMENT, keyword, keywordEnd)
    editor:Undo()
  end
  if prop("box.start") ~= "" then
    give("box", IDM_BOX_COMMENT, start, editor.LineEndPosition[math.min(line + 1, editor.LineCount - 1)])
    editor:Undo()
  end
end

function OnUpdateUI()
  if started then return end
  started = true
  local folder = props["hue.test.out"]
  local ok, err = pcall(function()
    editor:Colourise(0, -1)
    dump(folder, 0)
    for n, e in ipairs(edits(props["hue.test.edits"])) do
      if e.op == "insert" then
        editor:InsertText(e.pos, unhex(e.arg))
      else
        editor:DeleteRange(e.pos, tonumber(e.arg))
      end
      -- Restyle from the edit, which may be in the middle of a line.
      editor:Colourise(e.pos, -1)
      dump(folder, n)
    end
    looks(folder)
    write(folder .. "/menus", props["menu.language"] .. "\n" .. props["open.filter"] .. "\n" ..
      props["lexilla.path"] .. "\n")
    if props["hue.test.comments"] == "1" then comments(folder) end
    write(folder .. "/lexer", editor.LexerLanguage .. "\n")
  end)
  if not ok then write(folder .. "/error", tostring(err) .. "\n") end
  write(folder .. "/done", "")
  editor:SetSavePoint()
  scite.MenuCommand(IDM_QUIT)
end
