-- wrk: distinct.lua's signs (the same arguments after --), and at the end one line of
-- what the server made of them: the signs answered and the ones refused (status 400
-- and over: 503 here), the requests still unanswered at wrk's timeout, the run's
-- length and the 99th percentile of every answer's latency (refused ones included).
-- Run from bench/server/, where distinct.lua is.
dofile("distinct.lua")

function done(summary, latency, requests)
  local refused = summary.errors.status
  print(string.format("admission: %d made %d refused %d timeouts %.3f seconds %.2f p99ms",
                      summary.requests - refused, refused, summary.errors.timeout, summary.duration / 1e6,
                      latency:percentile(99) / 1000))
end
