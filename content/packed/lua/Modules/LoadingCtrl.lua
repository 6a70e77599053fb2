-- The loading screen: it follows the start-up's progress events and fills the boot scene's
-- progress bar (GlobalGenerator/StatusCanvas/Progress/Fill), and gives the versus screens their
-- masks while the game server is not reachable.
--
-- The bar (the scripts run once the content is unpacked): checking the listed files 0-70 % (file
-- index of count), loading the three bundles 70-100 % (each a third of that, by its progress).
LoadingCtrl = LoadingCtrl or {}
LoadingCtrl.progress = LoadingCtrl.progress or 0   -- 0..100, what the bar shows
LoadingCtrl.bundle = LoadingCtrl.bundle or 0       -- bundles started so far

local BUNDLES = 3

local function Fill()
    local generator = GameObject.Find("GlobalGenerator")
    if generator == nil then return nil end
    local t = generator.transform:Find("StatusCanvas/Progress/Fill")
    return t and t.gameObject:GetComponent("Image") or nil
end

-- The status line under the bar (the host's status view draws it).
local function Status(text)
    local generator = GameObject.Find("GlobalGenerator")
    local view = generator and generator:GetComponent("AppView")
    if view ~= nil then view.text = text end
end

function LoadingCtrl.SetProgress(percent)
    LoadingCtrl.progress = math.max(0, math.min(100, percent))
    local fill = Fill()
    if fill ~= nil then fill.fillAmount = LoadingCtrl.progress / 100 end
end

function LoadingCtrl.OnFileChecked(bag)
    if bag == nil or not bag:ContainKeys("count") then return end
    local count = bag:GetValueInt("count")
    local index = bag:GetValueInt("index")
    if count > 0 then LoadingCtrl.SetProgress(70 * index / count) end
    Status("Checking files " .. index .. " / " .. count)
end

function LoadingCtrl.OnBundleStart(bag)
    LoadingCtrl.bundle = LoadingCtrl.bundle + 1
    if bag ~= nil and bag:ContainKeys("name") then Status("Loading " .. bag:GetValueStr("name")) end
    LoadingCtrl.SetProgress(70 + 30 * (LoadingCtrl.bundle - 1) / BUNDLES)
end

function LoadingCtrl.OnBundleProgress(bag)
    if bag == nil or not bag:ContainKeys("progress") then return end
    local done = (LoadingCtrl.bundle - 1) + bag:GetValueInt("progress") / 100
    LoadingCtrl.SetProgress(70 + 30 * done / BUNDLES)
end

function LoadingCtrl.Hide()
    LoadingCtrl.SetProgress(100)
end

-- Observers of the bus, registered by Logic/Load.
function LoadingCtrl.Register(bus)
    LoadingCtrl.bundle = 0
    bus:RegisterLua("UPDATE_DOWNLOAD_CHECK", LoadingCtrl.OnFileChecked, nil)
    bus:RegisterLua("LOAD_AB_START", LoadingCtrl.OnBundleStart, nil)
    bus:RegisterLua("LOAD_AB_PROGRESS", LoadingCtrl.OnBundleProgress, nil)
end

-- A mask object that the caller keeps and destroys.
function LoadingCtrl.CreateMask()
    return GameObject.Create("LoadingMask")
end

function LoadingCtrl.CreateLoadingMask()
    LoadingCtrl.mask = GameObject.Create("LoadingMask")
end
