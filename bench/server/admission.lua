-- wrk: distinct.lua's signs (the same arguments after --), and at the end one line of
-- what the server made of them: the signs answered and the ones refused (503), the
-- requests still unanswered at wrk's timeout, and the 99th percentile of the answered
-- signs' latency. Run from bench/server/, where distinct.lua is.
dofile("distinct.lua")

function done(summary, latency, requests)
  local refused = summary.errors.status
  local made = summary.requests - refused
  local share = summary.requests > 0 and refused / summary.requests or 0
  -- A refusal is answered at once, ahead of every drawing: the slowest 1 % of the
  -- signs made are the slowest (1 - share) % of all the answers.
  local p99 = made > 0 and latency:percentile(100 - (1 - share)) / 1000 or 0
  print(string.format("admission: %d made %d refused %d timeouts %.3f seconds %.2f p99ms",
                      made, refused, summary.errors.timeout, summary.duration / 1e6, p99))
end
