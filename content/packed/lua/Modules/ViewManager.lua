-- Panels made by the host's panel manager: their lifecycle lands here, and a panel module
-- (the panel's name) gets the step's function when it has one.
ViewManager = ViewManager or {}
ViewManager.objs = ViewManager.objs or {}

local function Forward(step)
    ViewManager[step] = function(obj)
        if step == "Awake" then ViewManager.objs[Util.ObjectId(obj)] = obj end
        local module = _G[obj.name]
        if type(module) == "table" and module[step] then module[step](obj) end
        if step == "OnDestroy" then ViewManager.objs[Util.ObjectId(obj)] = nil end
    end
end
for _, step in ipairs({ "Awake", "OnEnable", "Start", "Update", "FixedUpdate", "LateUpdate", "OnDisable", "OnDestroy" }) do
    Forward(step)
end

function ViewManager.GetLuaObj(id)
    return ViewManager.objs[id]
end
