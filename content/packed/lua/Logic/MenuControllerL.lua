-- The home scene's script start. MenuController calls MenuControllerL.Init once the boot's
-- script start has finished (about 5 s after the home scene starts): the pointer towards the
-- campaign pulses for a player who has passed no level yet, then every hook that other scripts
-- left in MenuControllerL.hooks runs, by name, each under pcall so one failure stops no other.
MenuControllerL = MenuControllerL or {}
MenuControllerL.hooks = MenuControllerL.hooks or {}

local function PassedNoLevel()
    local levels = DataLevels ~= nil and DataLevels.getInstance() or nil
    return levels ~= nil and levels:getMaxLevel(1) == 0
end

function MenuControllerL.Init()
    Util.Log("MenuControllerL.Init")
    local home = MenuController ~= nil and MenuController.instance or nil
    if home ~= nil and PassedNoLevel() then home:ShowImagePointer() end
    local names = {}
    for name in pairs(MenuControllerL.hooks) do names[#names + 1] = name end
    table.sort(names)
    for _, name in ipairs(names) do
        local ok, err = pcall(MenuControllerL.hooks[name])
        if ok then
            Util.Log("MenuControllerL.Init hook " .. name)
        else
            Util.Log("MenuControllerL.Init hook " .. name .. " failed: " .. tostring(err))
        end
    end
end

return MenuControllerL
