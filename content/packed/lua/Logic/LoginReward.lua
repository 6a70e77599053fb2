-- The daily login reward: the scripts' side of LoginRewardPanel.
--
-- After each "LOGIN_SUC", once the home scene is up (MenuController.instance; a home script
-- with a MenuControllerL.hooks table also calls LoginReward.OnHomeUp from there), the reward
-- is asked for with "Login.LoginRewardQuery". A reply with "ret" 0 and a "reward" above 0 makes
-- the panel (LoginRewardPanel.Create) and fills it (InitWith(reward, streak)). The panel's
-- claim button posts "login_reward_claim"; the claim goes out as "Login.LoginReward", and its
-- reply with "ret" 0 credits the reply's reward once (DataPlayer AddGem, LOGIN_REWARD) and
-- turns the panel to its claimed state (OnClaimRet). Any other reply, or a request the session
-- failed (a nil body), removes the panel (DestroySelf) with the message "Network error".
local pb = require "pb"

LoginReward = LoginReward or {}
LoginReward.pending = false   -- a login whose reward has not been asked for yet
LoginReward.claiming = false  -- a claim is in flight
LoginReward.ERROR_TEXT = "Network error"
LoginReward.ERROR_SECONDS = 3

local function HomeUp()
    return MenuController ~= nil and MenuController.instance ~= nil
end

local function Session()
    return NetworkManagerC ~= nil and NetworkManagerC.instance or nil
end

local function ShowError()
    local ui = UIController ~= nil and UIController.instance or nil
    if ui ~= nil then ui:ShowMsgDialog(LoginReward.ERROR_TEXT, LoginReward.ERROR_SECONDS) end
end

function LoginReward.OnLoginSuc(bag)
    LoginReward.pending = true
    if MenuControllerL ~= nil and type(MenuControllerL.hooks) == "table" then
        MenuControllerL.hooks.LoginReward = LoginReward.OnHomeUp
    end
    LoginReward.OnHomeUp()
end

-- Asks for the reward when a login waits for it and the home scene is up.
function LoginReward.OnHomeUp()
    if not LoginReward.pending or not HomeUp() or LoginRewardPanel.instance ~= nil then return end
    local net = Session()
    if net == nil then return end
    LoginReward.pending = false
    Util.Log("LoginReward.Query")
    net:Request("Login.LoginRewardQuery", pb.encode("Login.LoginRewardQueryReq", {}), nil, LoginReward.OnQueryRet, nil)
end

-- The reply as a table when it came and holds "ret" 0; otherwise nil and why.
local function Reply(message, body)
    if body == nil then return nil, "no reply" end
    local resp = pb.decode(message, body)
    if resp == nil then return nil, "unreadable reply" end
    if resp.ret ~= 0 then return nil, "ret=" .. resp.ret end
    return resp
end

function LoginReward.OnQueryRet(caller, body, data)
    local resp, why = Reply("Login.LoginRewardQueryResp", body)
    if resp == nil then
        Util.LogError("LoginReward.OnQueryRet " .. why)
        return
    end
    Util.Log("LoginReward.OnQueryRet reward=" .. resp.reward .. " streak=" .. resp.streak)
    if resp.reward <= 0 or LoginRewardPanel.instance ~= nil then return end
    if not HomeUp() then
        LoginReward.pending = true  -- the player left the home scene meanwhile: ask again there
        return
    end
    local panel = LoginRewardPanel.Create()
    if panel ~= nil then panel:InitWith(resp.reward, resp.streak) end
end

function LoginReward.OnClaim(bag)
    if LoginReward.claiming then return end
    local net = Session()
    if net == nil then
        LoginReward.Fail("no session")
        return
    end
    LoginReward.claiming = true
    Util.Log("LoginReward.Claim")
    net:Request("Login.LoginReward", pb.encode("Login.LoginRewardReq", {}), nil, LoginReward.OnClaimRet, nil)
end

function LoginReward.Fail(why)
    Util.LogError("LoginReward.OnClaimRet " .. why)
    local panel = LoginRewardPanel.instance
    if panel ~= nil then panel:DestroySelf() end
    ShowError()
end

function LoginReward.OnClaimRet(caller, body, data)
    LoginReward.claiming = false
    local resp, why = Reply("Login.LoginRewardResp", body)
    if resp == nil then
        LoginReward.Fail(why)
        return
    end
    Util.Log("LoginReward.OnClaimRet reward=" .. resp.reward)
    if resp.reward > 0 then
        DataPlayer.getInstance():AddGem(resp.reward, BookingEventType.LOGIN_REWARD, "streak_" .. resp.streak, true)
    end
    local panel = LoginRewardPanel.instance
    if panel ~= nil then panel:OnClaimRet(resp.reward) end
end

function LoginReward.Update(deltaTime, unscaledDeltaTime)
    if LoginReward.pending then LoginReward.OnHomeUp() end
end

local bus = NotificationCenter.getInstance()
bus:RegisterLua("LOGIN_SUC", LoginReward.OnLoginSuc, nil)
bus:RegisterLua("login_reward_claim", LoginReward.OnClaim, nil)
UpdateBeat:Add(LoginReward.Update)

Util.Log("Logic/LoginReward")
