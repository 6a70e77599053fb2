-- Versus lobby, match-making and the match result. The home's VS entry opens the lobby (VsPanel:
-- mode tabs and stake pages); a stake page's match button opens the match-making panel
-- (PanelMatch), whose match button asks the game server for a match ("VsMatch.Match") and whose
-- cancel button stops the search ("VsBattle.Cancel"). When the server pushes the match
-- ("VsMatch.MatchedPush") the session's opponent list is filled and "vs_matched" posted: the
-- panel then enters the match scene itself (without the panel, as with `swish --vs MODE`, the
-- scene is loaded here). The records button shows the server's recent matches of the mode
-- ("VsMatch.Records") in VsRecordsPanel. After the server's result the result panel shows.
-- Coins are the server's: "Profile.CoinPush" carries the balance.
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
    Bus():RegisterLua("vs_choose_mode", VsCtrl.OnChooseMode, nil)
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

-- ---- the lobby ----

local function Child(component, path)
    local t = component.gameObject.transform:Find(path)
    return t and t.gameObject or nil
end

local function ButtonOf(go)
    return go and go:GetComponent("Button") or nil
end

-- Panels made once per home scene (they go with it); their buttons get the scripts' listeners,
-- which run after the template's own handlers.
function VsCtrl.Lobby()
    local panel = VsPanel.instance
    if panel ~= nil then return panel end
    panel = VsPanel.Create()
    if panel == nil then return nil end
    local records = ButtonOf(Child(panel, "Frame/ButtonRecords"))
    if records then records.clicked:Add(function() VsCtrl.ShowRecords(VsCtrl.mode or 9701) end) end
    local back = ButtonOf(Child(panel, "Frame/ButtonBack"))
    if back then back.clicked:Add(VsCtrl.CloseLobby) end
    return panel
end

local function Modes(panel)
    local go = Child(panel, "Frame/Modes")
    return go and go:GetComponent("VsModes") or nil
end

local function Pages(panel)
    local go = Child(panel, "Frame/Pages")
    return go and go:GetComponent("VsPageManager") or nil
end

-- The home's versus lobby (MenuController.touchVs once the link is up).
function VsCtrl.ShowVsHomePanel()
    Util.Log("VsCtrl.ShowVsHomePanel")
    local panel = VsCtrl.Lobby()
    if panel == nil then return end
    panel.gameObject:SetActive(true)
    local modes = Modes(panel)
    if modes then modes:CreateTabs() end
    Post("vs_choose_mode", { mode = VsModes.StoredMode() })
end

function VsCtrl.CloseLobby()
    Util.Log("VsCtrl.CloseLobby")
    local panel = VsPanel.instance
    if panel ~= nil then panel.gameObject:SetActive(false) end
    local home = MenuController ~= nil and MenuController.instance or nil
    if home ~= nil then home:BackFromVs() end
end

-- Every tab choice builds that mode's stake pages (before their first frame) and gives each
-- page's match button the way to the match-making panel.
function VsCtrl.OnChooseMode(bag)
    if bag == nil or not bag:ContainKeys("mode") then return end
    local mode = bag:GetValueInt("mode")
    local panel = VsPanel.instance
    if panel == nil or not panel.gameObject.activeInHierarchy then return end
    VsCtrl.mode = mode
    local pages = Pages(panel)
    if pages == nil then return end
    pages:InitWithLevel(mode)
    for _, item in ipairs(pages.levelList) do
        local level = item.vsLevel
        local button = ButtonOf(item.buttonMatch)
        if button then button.clicked:Add(function() VsCtrl.OpenMatchPanel(mode, level) end) end
    end
end

-- ---- match making ----

function VsCtrl.MatchPanel()
    local panel = PanelMatch.instance
    if panel ~= nil then return panel end
    panel = PanelMatch.Create()
    if panel == nil then return nil end
    if panel.matchButton then
        panel.matchButton.clicked:Add(function()
            if panel.state == PanelMatch.PanelMatchState.Matching then
                VsCtrl.RequestMatch(panel._mode, panel._level)
            end
        end)
    end
    local cancel = ButtonOf(panel.cancelButton)
    if cancel then cancel.clicked:Add(VsCtrl.CancelMatch) end
    return panel
end

function VsCtrl.OpenMatchPanel(mode, level)
    Util.Log("VsCtrl.OpenMatchPanel " .. tostring(mode) .. " " .. tostring(level))
    local panel = VsCtrl.MatchPanel()
    if panel == nil then return end
    panel:InitType(mode, level)
    panel.gameObject:SetActive(true)
end

local function PanelShowing()
    local panel = PanelMatch.instance
    return panel ~= nil and panel.gameObject.activeInHierarchy
end

function VsCtrl.CancelMatch()
    Util.Log("VsCtrl.CancelMatch")
    VsCtrl.searching = false
    local net = NetworkManagerC.instance
    if net == nil then return end
    net:Request("VsBattle.Cancel", pb.encode("VsBattle.CancelReq", {}), nil, function() end, nil)
end

function VsCtrl.RequestMatch(mode, level)
    Util.Log("VsCtrl.RequestMatch " .. tostring(mode) .. " " .. tostring(level))
    VsCtrl.mode = mode
    VsCtrl.level = level
    VsCtrl.searching = true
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
    if ret ~= 0 then VsCtrl.searching = false end  -- refused: no match will come
    Post("vs_match_ret", { ret = ret })
end

function VsCtrl.OnMatchedPush(_, body)
    if not VsCtrl.searching then
        Util.Log("VsCtrl.OnMatchedPush after a cancel: dropped")
        return
    end
    VsCtrl.searching = false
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
    local panel = PanelShowing()
    Post("vs_matched", nil)
    if panel then return end  -- the panel stops its roulette on the opponent and enters the scene
    local scene = SCENES[VsCtrl.mode or 9701] or SCENES[9701]
    SceneManager.LoadScene(scene)
end

-- ---- records ----

function VsCtrl.RecordsPanel()
    local panel = VsRecordsPanel.instance
    if panel ~= nil then return panel end
    return VsRecordsPanel.Create()
end

function VsCtrl.ShowRecords(mode)
    Util.Log("VsCtrl.ShowRecords " .. tostring(mode))
    local panel = VsCtrl.RecordsPanel()
    if panel == nil then return end
    panel.gameObject:SetActive(true)
    panel:InitMode(mode)
    local net = NetworkManagerC.instance
    if net == nil then return end
    local body = pb.encode("VsMatch.RecordsReq", { mode = mode })
    net:Request("VsMatch.Records", body, nil, function(_, reply) VsCtrl.OnRecordsRet(mode, reply) end, nil)
end

-- The server's records replace the store's list of the mode; the panel rebuilds on the event.
function VsCtrl.OnRecordsRet(mode, body)
    local resp = body and pb.decode("VsMatch.RecordsResp", body) or nil
    if resp == nil or (resp.ret or 0) ~= 0 then
        Util.LogError("VsCtrl.OnRecordsRet " .. tostring(resp and resp.ret or "no reply"))
        return
    end
    VsRecordsController.ClearRecords(mode)
    for _, r in ipairs(resp.records or {}) do
        local rec = VsRecordData.new()
        rec.level = r.level or 0
        rec.time = r.time or 0
        for _, p in ipairs(r.players or {}) do
            local player = VsRecordPlayer.new()
            player.uid = p.uid or 0
            player.uname = p.uname or ""
            player.avatarId = p.avatarId or 0
            player.exp = p.exp or 0
            player.score = p.score or 0
            player.money = p.money or 0
            rec:AddPlayer(player)
        end
        VsRecordsController.AddRecord(mode, rec)
    end
    Util.Log("VsCtrl.OnRecordsRet " .. mode .. " " .. #(resp.records or {}))
    Post("vs_records_receive", nil)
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
