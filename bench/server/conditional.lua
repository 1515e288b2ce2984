-- wrk: the same sign again from a client that holds it: If-None-Match with its tag (the
-- first argument after --), answered 304 without a body.
function init(args)
  wrk.headers["If-None-Match"] = args[1]
end
