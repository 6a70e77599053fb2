-- Scene entry and the lifecycle forwards of SceneLua. A scene script attached by
-- AttachScript(sceneObject, path) is a module under lua/ ("gameFree" or "Folder/gameFree");
-- when present, each lifecycle forward calls its function of the same name.
SceneManager = SceneManager or {}
SceneManager.scripts = SceneManager.scripts or {}

function SceneManager.LoadScene(name)
    Util.Log("SceneManager.LoadScene " .. tostring(name))
    LuaHelper.LoadScene(name)
end

function SceneManager.AttachScript(obj, path)
    local ok, script = pcall(require, (string.gsub(path, "/+", ".")))
    SceneManager.scripts[obj] = ok and type(script) == "table" and script or false
end

local function Forward(step)
    SceneManager[step] = function(obj)
        local script = SceneManager.scripts[obj]
        if script and script[step] then script[step](obj) end
        if step == "OnDestroy" then SceneManager.scripts[obj] = nil end
    end
end
for _, step in ipairs({ "Awake", "OnEnable", "Start", "Update", "FixedUpdate", "LateUpdate", "OnDisable", "OnDestroy" }) do
    Forward(step)
end
