// The server's metrics for Prometheus, to the clients that --metrics-from names (the
// loopback alone unless it is given): they tell a stranger how busy the server is and
// what it serves.
#include "render/FontSession.h"
#include "server/Answers.h"
#include "server/HttpServer.h"
#include "server/LogWriter.h"
#include "server/Metrics.h"
#include "server/MetricsText.h"

#ifndef VESK_VERSION
#define VESK_VERSION "?"
#endif

namespace server {

bool HttpServer::metricsAllowed(MHD_Connection* connection) const
{
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    return info && peerWithin(info->client_addr, settings_.metricsFrom);
}

MHD_Result HttpServer::answerMetrics(MHD_Connection* connection, Exchange& exchange)
{
    MetricsReadings readings;
    readings.cachedSigns = signs_.cache().size();
    readings.cachedBytes = signs_.cache().bytes();
    readings.queuedSigns = signs_.queued();
    {
        const std::lock_guard lock(flightMutex_);
        readings.openConnections = std::size_t(connections_);
    }
    readings.logLinesDropped = standardErrorLog().lost();
    readings.fontFallbacks = render::machineDrawnClusters();
    readings.version = VESK_VERSION;
    readings.machineFonts = settings_.machineFonts;
    return send(connection, exchange, MHD_HTTP_OK,
                metricsAnswer(metricsText(processMetrics(), readings), MetricsContentType));
}

} // namespace server
