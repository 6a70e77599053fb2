-- The scripts' own socket client: the host hands every socket event to Network.OnSocket.
Network = Network or {}

function Network.OnSocket(code, buffer)
    Util.Log("Network.OnSocket " .. tostring(code))
end

Util.Log("Logic/Network")
