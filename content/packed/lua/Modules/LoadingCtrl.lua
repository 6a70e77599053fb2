-- The loading screen: it follows the start-up's progress events, and gives the versus screens
-- their masks while the game server is not reachable.
LoadingCtrl = LoadingCtrl or {}

function LoadingCtrl.OnProgress(bag)
    if bag and bag:ContainKeys("progress") then
        LoadingCtrl.progress = bag:GetValueInt("progress")
    end
end

function LoadingCtrl.Hide()
    LoadingCtrl.progress = 100
end

-- A mask object that the caller keeps and destroys.
function LoadingCtrl.CreateMask()
    return GameObject.Create("LoadingMask")
end

function LoadingCtrl.CreateLoadingMask()
    LoadingCtrl.mask = GameObject.Create("LoadingMask")
end
