-- The script side of the popup registry: the host hands over its manager, the popup parent and
-- the back blocker (twice per start-up).
PopupManager = PopupManager or {}

function PopupManager.Init(manager, parent, blocker)
    PopupManager.manager, PopupManager.parent, PopupManager.blocker = manager, parent, blocker
    Util.Log("PopupManager.Init")
end
