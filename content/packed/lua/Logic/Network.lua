-- The scripts' side of the game-server session.
--
-- The host hands every event of the scripts' own socket to Network.OnSocket.
--
-- A lost link ("CONN_LOST") is answered here outside a versus match (a match answers it
-- itself): the session is asked to Reconnect after a pause of real time, 5 s at first and
-- doubling with every loss that follows, up to 60 s; a login ("LOGIN_SUC") resets the pause.
-- The session retries its own server list and connect failures; this only starts it again.
Network = Network or {}

Network.RECONNECT_FIRST_SECONDS = 5
Network.RECONNECT_MAX_SECONDS = 60
Network.reconnectDelay = Network.RECONNECT_FIRST_SECONDS  -- the pause before the next try
Network.reconnectIn = nil                                 -- real seconds left; nil: none planned

function Network.OnSocket(code, buffer)
    Util.Log("Network.OnSocket " .. tostring(code))
end

local function InMatch()
    return GameVsController ~= nil and GameVsController.instance ~= nil
end

function Network.OnConnLost(bag)
    if InMatch() or Network.reconnectIn ~= nil then return end
    Network.reconnectIn = Network.reconnectDelay
    Util.Log("Network.OnConnLost reconnect in " .. Network.reconnectDelay .. " s")
    Network.reconnectDelay = math.min(Network.reconnectDelay * 2, Network.RECONNECT_MAX_SECONDS)
end

function Network.OnLoginSuc(bag)
    Network.reconnectDelay = Network.RECONNECT_FIRST_SECONDS
    Network.reconnectIn = nil
end

-- Counts the pause down in real time (the game's time scale does not slow it).
function Network.Update(deltaTime, unscaledDeltaTime)
    if Network.reconnectIn == nil then return end
    Network.reconnectIn = Network.reconnectIn - unscaledDeltaTime
    if Network.reconnectIn > 0 then return end
    Network.reconnectIn = nil
    local net = NetworkManagerC.instance
    if net ~= nil then
        Util.Log("Network.Update Reconnect")
        net:Reconnect()
    end
end

local bus = NotificationCenter.getInstance()
bus:RegisterLua("CONN_LOST", Network.OnConnLost, nil)
bus:RegisterLua("LOGIN_SUC", Network.OnLoginSuc, nil)
UpdateBeat:Add(Network.Update)

Util.Log("Logic/Network")
