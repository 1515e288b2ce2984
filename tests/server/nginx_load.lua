-- wrk: a sign never asked for before at every request, so that each one passes nginx's
-- cache and is drawn by an instance. The argument after -- names the run.
local threads = 0

function setup(thread)
  thread:set("thread", threads)
  threads = threads + 1
end

local faces = {"01", "05", "09", "13", "16", "20", "22", "24", "27"}
local formats = {"png", "gif", "jpg", "bmp"}

function init(args)
  run = args[1] or "charge"
  n = 0
end

function request()
  n = n + 1
  local face = faces[n % #faces + 1]
  local path = "/signe/" .. face .. "/" .. run .. "_" .. thread .. "/n%C2%B0_" .. n .. "." .. formats[n % #formats + 1]
  return wrk.format("GET", path)
end
