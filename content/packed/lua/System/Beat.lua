-- The frame beats the host's frame pump drives: UpdateBeat.Run(deltaTime, unscaledDeltaTime),
-- LateUpdateBeat.Run(), FixedUpdateBeat.Run(fixedDeltaTime). Scripts add handlers with
-- Beat:Add(fn, self) and take them off with Beat:Remove(fn, self).
local function NewBeat(name)
    local beat = { name = name, handlers = {} }
    function beat:Add(fn, obj)
        for _, h in ipairs(self.handlers) do
            if h.fn == fn and h.obj == obj then return end
        end
        table.insert(self.handlers, { fn = fn, obj = obj })
    end
    function beat:Remove(fn, obj)
        for i, h in ipairs(self.handlers) do
            if h.fn == fn and h.obj == obj then
                table.remove(self.handlers, i)
                return
            end
        end
    end
    function beat:Count() return #self.handlers end
    -- A copy, so a handler may add or remove handlers while the beat runs.
    beat.Run = function(...)
        local copy = { table.unpack(beat.handlers) }
        for _, h in ipairs(copy) do
            if h.obj ~= nil then h.fn(h.obj, ...) else h.fn(...) end
        end
    end
    return beat
end

UpdateBeat = UpdateBeat or NewBeat("UpdateBeat")
LateUpdateBeat = LateUpdateBeat or NewBeat("LateUpdateBeat")
FixedUpdateBeat = FixedUpdateBeat or NewBeat("FixedUpdateBeat")
