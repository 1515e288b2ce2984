-- wrk: a different sign at every request, the four formats in turn, every face in turn,
-- one to three lines, a colour now and then. The first argument after -- names the
-- round, so that no round asks for a sign an earlier one left in the cache.
local threads = 0

function setup(thread)
  thread:set("thread", threads)
  threads = threads + 1
end

local faces = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12",
               "13", "14", "15", "16", "20", "21", "22", "23", "24", "25", "26", "27"}
local formats = {"png", "gif", "jpg", "bmp"}
local boards = {"FFFF00", "FFFFFF", "CCE5FF", "FFD8B0"}

function init(args)
  round = args[1] or "r"
  n = 0
end

function request()
  n = n + 1
  local face = faces[n % #faces + 1]
  local shown = tonumber(face) >= 20 and 3 or 2
  local path = "/signe/" .. face .. "/" .. round .. "_" .. thread .. "_" .. n
  if n % shown >= 1 then path = path .. "/M%C3%A9moire_" .. (n % 997) end
  if n % shown == 2 then path = path .. "/ligne_3" end
  path = path .. "." .. formats[math.floor(n / 7) % #formats + 1]
  if n % 3 == 0 then path = path .. "?board=" .. boards[n % #boards + 1] end
  return wrk.format("GET", path)
end
