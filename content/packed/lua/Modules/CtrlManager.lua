-- Controllers by name: Util.CallMethod("VsCtrl", f, ...) without a VsCtrl.f lands here as
-- CtrlManager.CallMethod("Vs", f, ...). Controllers register with CtrlManager.Add(name, ctrl).
CtrlManager = CtrlManager or {}
CtrlManager.ctrls = CtrlManager.ctrls or {}

function CtrlManager.Add(name, ctrl)
    CtrlManager.ctrls[name] = ctrl
end

function CtrlManager.CallMethod(name, func, ...)
    local ctrl = CtrlManager.ctrls[name]
    if ctrl and ctrl[func] then return ctrl[func](...) end
    Util.LogError("CtrlManager.CallMethod no controller function " .. tostring(name) .. "." .. tostring(func))
end
