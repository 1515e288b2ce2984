-- wrk: a different sign at every request, as a forum full of posts asks for them: every
-- face in turn, one to three lines, a colour now and then. The first argument after --
-- names the run, so that no run asks for a sign an earlier one left in a cache; the
-- second is the format (png unless given; "all": PNG, GIF, JPEG and BMP in turn); the
-- third the scale (1 unless given).
local threads = 0

function setup(thread)
  thread:set("thread", threads)
  threads = threads + 1
end

local faces = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12",
               "13", "14", "15", "16", "20", "21", "22", "23", "24", "25", "26", "27"}
local boards = {"FFFF00", "FFFFFF", "CCE5FF", "FFD8B0"}
local formats = {"png", "gif", "jpg", "bmp"}

function init(args)
  run = args[1] or "r"
  format = args[2] or "png"
  scale = args[3] or "1"
  n = 0
end

function request()
  n = n + 1
  local face = faces[n % #faces + 1]
  local shown = tonumber(face) >= 20 and 3 or 2
  local path = "/signe/" .. face .. "/" .. run .. "_" .. thread .. "_" .. n
  if n % shown >= 1 then path = path .. "/Pancarte_" .. (n % 1000) end
  if n % shown == 2 then path = path .. "/ligne_3" end
  if format == "all" then
    path = path .. "." .. formats[math.floor(n / 7) % #formats + 1]
  else
    path = path .. "." .. format
  end
  local query = {}
  if n % 3 == 0 then query[#query + 1] = "board=" .. boards[n % #boards + 1] end
  if scale ~= "1" then query[#query + 1] = "scale=" .. scale end
  if #query > 0 then path = path .. "?" .. table.concat(query, "&") end
  return wrk.format("GET", path)
end
