-- Startup script for SciTE in the lexer test. On the first UI update after
-- the file given on the command line opens (quitting from OnOpen itself
-- hangs the editor), it styles the whole text, writes every byte's style,
-- then makes the edits listed in the file named by hue.test.edits, restyling
-- from each edit's position and writing text and styles after each. It marks
-- the buffer unmodified (the editor saves edits on quit) and quits.
-- Output, into the folder hue.test.out: N.text and N.styles (one byte per
-- text byte), N = 0 for the file as opened, 1, 2, ... after each edit;
-- "done" last.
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
    write(folder .. "/lexer", editor.LexerLanguage .. "\n")
  end)
  if not ok then write(folder .. "/error", tostring(err) .. "\n") end
  write(folder .. "/done", "")
  editor:SetSavePoint()
  scite.MenuCommand(IDM_QUIT)
end
