-- Versus match-making and the match result: asks the game server for a match ("VsMatch.Match"),
-- fills the session's opponent list when the server pushes the match ("VsMatch.MatchedPush"),
-- enters the match scene, and after the server's result shows the result panel. Coins are the
-- server's: "Profile.CoinPush" carries the balance.
VsCtrl = VsCtrl or {}

local pb = require "pb"

-- The match scene of each mode; time attack (9708) is reached only through `swish --vs 9708`.
local SCENES = {
    [9701] = "gameVsArcade",
    [9702] = "gameVs3Ptr",
    [9704] = "gameVsPerimeter",
    [9708] = "gameVsTimeAttack",
}

local function Bus()
    return NotificationCenter.getInstance()
end

local function Post(name, params)
    Bus():Notify(name, params)
end

-- Registered anew by every run of Logic/Load (the bus forgets script observers in between; the
-- session keeps one push handler per function).
function VsCtrl.Init()
    Bus():RegisterLua("LOGIN_SUC", VsCtrl.OnLoginSuc, nil)
    local net = NetworkManagerC.instance
    if net then
        net:RegisterPushHandlerLua("VsMatch.MatchedPush", VsCtrl.OnMatchedPush, nil)
        net:RegisterPushHandlerLua("Profile.CoinPush", VsCtrl.OnCoinPush, nil)
    end
end

-- `swish --vs MODE`: once signed in, ask for that mode at stake 1 (once per run).
function VsCtrl.OnLoginSuc()
    local mode = VsController.autoMatchMode or 0
    if mode > 0 and not VsCtrl.autoMatched then
        VsCtrl.autoMatched = true
        Util.Log("VsCtrl.OnLoginSuc auto match " .. mode)
        VsCtrl.RequestMatch(mode, 1)
    end
end

function VsCtrl.RequestMatch(mode, level)
    Util.Log("VsCtrl.RequestMatch " .. tostring(mode) .. " " .. tostring(level))
    VsCtrl.mode = mode
    VsCtrl.level = level
    local body = pb.encode("VsMatch.MatchReq", { mode = mode, level = level })
    NetworkManagerC.instance:Request("VsMatch.Match", body, nil, VsCtrl.OnMatchRet, nil)
end

function VsCtrl.OnMatchRet(_, body)
    local ret = -1
    if body ~= nil then
        local resp = pb.decode("VsMatch.MatchResp", body)
        ret = resp and (resp.ret or 0) or -1
    end
    Util.Log("VsCtrl.OnMatchRet " .. ret)
    Post("vs_match_ret", { ret = ret })
end

function VsCtrl.OnMatchedPush(_, body)
    local push = pb.decode("VsMatch.MatchedPush", body)
    if push == nil or (push.ret or 0) ~= 0 then
        local ret = push and push.ret or -1
        Util.Log("VsCtrl.OnMatchedPush fail " .. ret)
        Post("vs_match_fail", { ret = ret })
        return
    end
    local session = VsController.instance
    session:ResetData()
    for _, op in ipairs(push.opponents or {}) do
        local d = VsPlayerData.new()
        d.Uid = op.uid or 0
        d.nickname = op.nickname or ""
        d.avatarId = op.avatarId or 0
        d.playerId = op.playerId or 0
        d.poleId = op.poleId or 0
        d.ballIds = op.ballIds or { 1 }
        d.poleColor = op.poleColor or 0
        d.Exp = op.exp or 0
        if (op.level or 0) > 0 then d.level = op.level end
        d.trophy = op.trophy or 0
        d.winingPower = op.winingPower or 0
        d.emojiPower = op.emojiPower or 0
        d.itemPower = op.itemPower or 0
        for kind, id in pairs(op.playerDresses or {}) do
            d:SetPlayerDress(math.tointeger(kind) or 0, id)
        end
        session:AddPlayerData(d)
    end
    Util.Log("VsCtrl.OnMatchedPush opponents " .. #(push.opponents or {}))
    Post("vs_matched", nil)
    local scene = SCENES[VsCtrl.mode or 9701] or SCENES[9701]
    SceneManager.LoadScene(scene)
end

function VsCtrl.OnCoinPush(_, body)
    local push = pb.decode("Profile.CoinPush", body)
    if push == nil then return end
    local player = DataPlayer.getInstance()
    player.NumCoin = push.coin or 0
    player.NumCoinDisplay = push.coin or 0
    Util.Log("VsCtrl.OnCoinPush " .. tostring(push.coin or 0))
end

-- Called by the match when the server's result is in. The server has moved the coins (the
-- balance comes with its push); the gem bonus and the match experience are booked here, once.
function VsCtrl.ShowCompletePanel(levelCode, win, trophy)
    local match = GameVsController.instance
    if match == nil then return end
    local stake = match.VsLevel
    local price = match.StakePrice
    local coin = 0
    if win > 0 then coin = price elseif win < 0 then coin = -price end
    local gem = 0
    if win > 0 then gem = stake end
    local player = DataPlayer.getInstance()
    if gem > 0 then player:AddGem(gem, DataBooking.vsMode(levelCode), "", false) end
    local exp = match.matchExp
    if exp > 0 then player:AddExp(exp, "") end
    Util.Log("VsCtrl.ShowCompletePanel " .. levelCode .. " win " .. win .. " trophy " .. trophy ..
        " coin " .. coin .. " gem " .. gem .. " exp " .. exp)
    local node = match.completePanel
    if node == nil then return end
    node:SetActive(true)
    local panel = node:GetComponent("PanelVsComplete")
    if panel == nil then return end
    panel:InitWith(win, coin, exp, gem)
    panel:CountCoin()
    panel:CountExp()
    panel:CountGem()
end

Util.Log("Logic/VsCtrl")
