-- wrk: at every request a cluster never drawn before, an ideograph with a combining
-- mark over it, on a line of its own beside a fixed word: each is a new font lookup
-- for the server, which no memory of earlier clusters answers. The first argument
-- after -- names the run, so that two runs never ask for the same clusters.
local threads = 0

function setup(thread)
  thread:set("thread", threads)
  threads = threads + 1
end

-- UTF-8 of a code point below U+10000, percent-encoded.
local function encoded(c)
  local bytes
  if c < 0x800 then
    bytes = {0xC0 + math.floor(c / 0x40), 0x80 + c % 0x40}
  else
    bytes = {0xE0 + math.floor(c / 0x1000), 0x80 + math.floor(c / 0x40) % 0x40, 0x80 + c % 0x40}
  end
  local s = ""
  for _, b in ipairs(bytes) do s = s .. string.format("%%%02X", b) end
  return s
end

function init(args)
  run = tonumber(args[1]) or 0
  n = 0
end

-- 20,992 ideographs (U+4E00 to U+9FFF) times 112 marks (U+0300 to U+036F): the threads
-- take turns through them, each run from its own start.
function request()
  n = n + 1
  local k = run * 1000000 + n * 4 + thread
  local ideograph = 0x4E00 + k % 20992
  local mark = 0x0300 + math.floor(k / 20992) % 112
  local path = "/signe/22/Nouveau/" .. encoded(ideograph) .. encoded(mark) .. ".png"
  return wrk.format("GET", path)
end
